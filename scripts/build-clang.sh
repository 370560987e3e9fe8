#!/usr/bin/env bash
# Builds the project with Debian's clang 14 into build-clang/: the address and undefined-
# behaviour sanitizers on every file, libFuzzer's coverage instrumentation on every file, and
# the fuzz targets (build-clang/fuzz/). Warnings are errors when CI is set.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DTWIRLIX_SANITIZE=ON -DTWIRLIX_FUZZ=ON -DTWIRLIX_BENCH=OFF -DTWIRLIX_WERROR=$werror >/dev/null
cmake --build build-clang -j"$(nproc)" "$@"
