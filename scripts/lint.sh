#!/usr/bin/env bash
# Checks the C++ tree against the house format (.clang-format) and the fault checks of
# .clang-tidy; fails on the first difference or finding. Needs a configured build/ (its
# compile_commands.json): ./scripts/build.sh makes one. --fix rewrites the format in place.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${sources[@]}"
  exit 0
fi
echo "clang-format: ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"
[ -f build/compile_commands.json ] || { echo "no build/compile_commands.json: run ./scripts/build.sh first" >&2; exit 1; }
echo "clang-tidy: every compiled file of src, app, tests, bench, tools and fuzz"
log=$(mktemp)
if ! run-clang-tidy -p build -j "$(nproc)" -quiet "$PWD/(src|app|tests|bench|tools|fuzz)/" >"$log" 2>&1 ||
   grep -qE "(warning|error): " "$log"; then
  grep -E "(warning|error): " -A3 "$log" | sed 's/\x1b\[[0-9;]*m//g' >&2 || tail -n 40 "$log" >&2
  rm -f "$log"
  echo "clang-tidy found the above" >&2
  exit 1
fi
rm -f "$log"
echo "clang-format and clang-tidy: clean"
