#!/usr/bin/env bash
# Installs what is missing, builds and plays. With a display: a window. Without one: the
# built-in player plays a minute of game time headless and leaves a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# The build's progress goes to a log, shown only when the build fails.
mkdir -p build
echo "Building Twirlix (progress in build/play-build.log)..."
if ! ./scripts/build.sh --target twirlix >build/play-build.log 2>&1; then
  cat build/play-build.log
  echo "The build failed; the lines above say why (also in build/play-build.log)." >&2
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
