#!/usr/bin/env bash
# Installs what building and playing need (only what is missing), builds the game and plays.
# With a display: a window. Without one: the built-in player plays a minute of game time
# headless and leaves a screenshot. ./scripts/test.sh installs and builds the rest.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --play
mkdir -p build
log=build/play-build.log
# The tests and benchmarks are configured only where their libraries are installed, so that a
# tree that has them keeps them.
extras=ON
for p in libgtest-dev libgmock-dev libbenchmark-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || extras=OFF
done
echo "Configuring the build (log in $log)..."
if ! cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTWIRLIX_TESTS=$extras \
       -DTWIRLIX_BENCH=$extras >"$log" 2>&1; then
  cat "$log"
  echo "Configuring failed; the lines above say why (also in $log)." >&2
  exit 1
fi
echo "Building Twirlix:"
if ! cmake --build build -j"$(nproc)" --target twirlix 2>&1 | tee -a "$log"; then
  echo "The build failed; the lines above say why (also in $log)." >&2
  exit 1
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/twirlix "$@"
fi
echo "No display found: the built-in player plays one minute of game time headless."
./build/twirlix --headless --autoplay --fixed-delta 0.0166667 --frames 3600 \
  --screenshot twirlix-headless.png "$@"
echo "Screenshot of the last frame: $(pwd)/twirlix-headless.png"
echo "To play yourself, run ./scripts/play.sh on a machine with a display (or ./build/twirlix)."
