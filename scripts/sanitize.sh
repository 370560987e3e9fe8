#!/usr/bin/env bash
# Runs every test under the address and undefined-behaviour sanitizers, then lets the built-in
# player play two minutes of game time under them.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build-clang.sh
source scripts/sanitizer-env.sh
(cd build-clang && ctest --output-on-failure -j"$(nproc)")
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
echo "Two minutes of autoplay under the sanitizers:"
build-clang/twirlix --headless --size 540x960 --autoplay --fixed-delta 0.0166667 --frames 7200 \
  --data-dir "$data/data" --seed 1 | tail -n 1
