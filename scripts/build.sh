#!/usr/bin/env bash
# Configures and builds into build/. Warnings are errors when CI is set.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTWIRLIX_WERROR=$werror >/dev/null
cmake --build build -j"$(nproc)" "$@"
