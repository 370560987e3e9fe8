#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the desktop build's, then,
# where emscripten is installed (install-deps.sh installs it), the browser build's in headless
# Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
(cd build && ctest --output-on-failure -j"$(nproc)")
if command -v emcc >/dev/null; then
  ./scripts/web.sh --build-only
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error && node --test)
else
  echo "emscripten is not installed: the browser build and its test are skipped"
fi
