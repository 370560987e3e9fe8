#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the suite, the format and
# fault checks (clang-format, clang-tidy), then the suite again under the address and
# undefined-behaviour sanitizers with two minutes of autoplay, each fuzz target for 30 seconds,
# and, where emscripten is installed (installed here with the rest),
# the browser build's test in headless Chromium. With --quick, only the suite.
set -euo pipefail
cd "$(dirname "$0")/.."
# The browser build's tools (about 1.3 GB with Chromium) only for the whole run.
if [ "${1:-}" = "--quick" ]; then
  ./scripts/install-deps.sh --test
else
  ./scripts/install-deps.sh --test --web
fi
./scripts/build.sh
(cd build && ctest --output-on-failure -j"$(nproc)")
[ "${1:-}" = "--quick" ] && exit 0
./scripts/lint.sh
./scripts/sanitize.sh
./scripts/fuzz.sh 30
if command -v emcc >/dev/null; then
  ./scripts/web.sh --build-only
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error && node --test)
else
  echo "emscripten is not installed: the browser build and its test are skipped"
fi
