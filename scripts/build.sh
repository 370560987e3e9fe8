#!/usr/bin/env bash
# Configures and builds into build/. Warnings are errors when CI is set.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
# The tests and benchmarks explicitly, in case ./scripts/play.sh configured the tree without them.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTWIRLIX_WERROR=$werror -DTWIRLIX_TESTS=ON \
  -DTWIRLIX_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)" "$@"
