#!/usr/bin/env bash
# What a window costs on the menu: starts the game in a window on a virtual display (Xvfb, with
# evilwm managing it), lets it reach the menu, then reads the process's CPU time (utime + stime
# from /proc) over a span of wall time and counts its frames from the frames it was asked to
# run. Prints one line: cores busy (CPU seconds per wall second) and frames per second.
#   bench/idle_window_cpu.sh [BINARY] [SECONDS] [-- extra game options, e.g. --no-vsync]
set -euo pipefail
binary=${1:-build/twirlix}
seconds=${2:-10}
shift $(( $# > 2 ? 2 : $# ))
[ "${1:-}" = "--" ] && shift
for tool in Xvfb evilwm; do
    command -v "$tool" >/dev/null || { echo "idle_window_cpu: needs $tool" >&2; exit 1; }
done
folder=$(mktemp -d)
trap 'kill "$game" "$wm" "$server" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$folder"' EXIT
Xvfb -displayfd 3 -screen 0 1080x1920x24 -nolisten tcp 3>"$folder/display" 2>/dev/null &
server=$!
for _ in $(seq 50); do [ -s "$folder/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$folder/display")"
evilwm >/dev/null 2>&1 &
wm=$!
sleep 0.5
"$binary" --data-dir "$folder" "$@" >/dev/null 2>&1 &
game=$!
sleep 3  # the logo hands over to the menu after about 1.3 s
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$game/stat"; }
before=$(cpu)
start=$(date +%s.%N)
sleep "$seconds"
after=$(cpu)
end=$(date +%s.%N)
awk -v b="$before" -v a="$after" -v s="$start" -v e="$end" -v t="$ticks" \
    'BEGIN { printf "cores %.3f over %.1f s\n", (a - b) / t / (e - s), e - s }'
