#!/usr/bin/env bash
# Installs what is missing, builds the game for the browser into build-web/ (the page itself in
# build-web/page/) and serves it on this machine, printing the address to open.
#
#   ./scripts/web.sh                 build and serve on this machine, port 8080 (PORT=N for another)
#   ./scripts/web.sh --host          build and serve on all interfaces, for a phone on this network
#   ./scripts/web.sh --build-only    build only
set -euo pipefail
cd "$(dirname "$0")/.."
serve=true
host=()
case "${1:-}" in
  --build-only) serve=false ;;
  --host) host=(--host) ;;
  "") ;;
  *) echo "usage: ./scripts/web.sh [--build-only | --host]" >&2; exit 2 ;;
esac

./scripts/install-deps.sh --web
deps="$(./scripts/web-deps.sh | tail -1)"
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
# -O2 runs emscripten's JavaScript optimiser, which finds Debian's acorn through NODE_PATH.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emcmake cmake -G Ninja -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DTWIRLIX_TESTS=OFF \
  -DTWIRLIX_BENCH=OFF -DTWIRLIX_WERROR="$werror" -DTWIRLIX_WEB_DEPS="$deps" >/dev/null
cmake --build build-web -j"$(nproc)"
echo "The page is in $(pwd)/build-web/page"

if $serve; then
  exec node scripts/serve-web.mjs build-web/page "${PORT:-8080}" "${host[@]}"
fi
