#!/usr/bin/env bash
# Runs the fuzz targets, each for SECONDS (default 30), as many at once as there are cores, and
# prints each one's executions and coverage. A target takes the tokens of fuzz/<target>.dict, else
# those of the stored files (fuzz/json.dict). Corpora grow in build-clang/fuzz-corpus/ from run
# to run, starting from the seeds in fuzz/seeds/; inputs that crash go to build-clang/fuzz-crashes/.
#   scripts/fuzz.sh                  every target for 30 s
#   scripts/fuzz.sh 3600             every target for an hour
#   scripts/fuzz.sh 600 fuzz_preferences fuzz_paint_sets
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
shift || true
./scripts/build-clang.sh
source scripts/sanitizer-env.sh
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
mkdir -p build-clang/fuzz-logs build-clang/fuzz-crashes
jobs="${FUZZ_JOBS:-$(nproc)}"
run() {
  local target="$1" corpus="build-clang/fuzz-corpus/$1"
  mkdir -p "$corpus"
  [ -d "fuzz/seeds/$target" ] && cp -n fuzz/seeds/"$target"/* "$corpus"/ 2>/dev/null || true
  local status=0 dict="fuzz/$target.dict"
  [ -f "$dict" ] || dict=fuzz/json.dict  # the stored files' tokens, for the JSON readers
  "build-clang/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -dict="$dict" -artifact_prefix="build-clang/fuzz-crashes/$target-" "$corpus" \
    >"build-clang/fuzz-logs/$target.log" 2>&1 || status=$?
  echo "$status" >"build-clang/fuzz-logs/$target.status"
}
running=0
for t in "${targets[@]}"; do
  run "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
done
wait
failed=()
for t in "${targets[@]}"; do
  [ "$(cat "build-clang/fuzz-logs/$t.status")" = 0 ] || failed+=("$t")
  log="build-clang/fuzz-logs/$t.log"
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*' || echo "?")
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*' || echo "?")
  files=$(ls "build-clang/fuzz-corpus/$t" | wc -l)
  printf '%-22s %12s runs in %ss, coverage %s edges, %s features, corpus %s inputs\n' \
    "$t" "$runs" "$seconds" "$cov" "$ft" "$files"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found a fault in: ${failed[*]} (see build-clang/fuzz-logs/ and fuzz-crashes/)" >&2
  exit 1
fi
