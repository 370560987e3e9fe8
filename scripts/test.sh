#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the suite, then the suite
# again under the address and undefined-behaviour sanitizers with two minutes of autoplay, then
# each fuzz target for 30 seconds. With --quick, only the suite.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
(cd build && ctest --output-on-failure -j"$(nproc)")
[ "${1:-}" = "--quick" ] && exit 0
./scripts/sanitize.sh
./scripts/fuzz.sh 30
