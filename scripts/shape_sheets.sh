#!/usr/bin/env bash
# Contact sheets of the game's screens at six window shapes, from the built game's own headless
# screenshots: for each shape, in order, the first tap (the run before it, with its hint), a run
# with tiles passing under the counters, the break, the game-over card, the shop, the roll
# winner, the share panel and the editor.
#
#   scripts/shape_sheets.sh [--docs] [OUT_DIR]     # OUT_DIR defaults to build/shape-sheets
#
# Leaves OUT_DIR/WxH/*.png (each screenshot, with the run's log beside it) and one sheet per
# shape, OUT_DIR/sheet-WxH.png. With --docs it also writes smaller sheets into docs/shapes/.
# SHAPES="720x1280 1920x1080" limits the shapes; JOBS=N runs N screenshots at once (default 4).
# Needs a build (./scripts/build.sh): build/twirlix and build/tools/twirlix_shape_sheet.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
docs=0
if [[ ${1:-} == --docs ]]; then
    docs=1
    shift
fi
out=$(realpath -m "${1:-$root/build/shape-sheets}")
game=$root/build/twirlix
sheet_tool=$root/build/tools/twirlix_shape_sheet
read -r -a shapes <<<"${SHAPES:-480x480 720x1280 1080x1920 1920x1080 2560x1080 3840x2160}"
jobs_max=${JOBS:-4}
seed=3
dt=0.0166667
# The run that ends on purpose: its twelfth tap misses.
miss_tap=12

for tool in "$game" "$sheet_tool"; do
    if [[ ! -x $tool ]]; then
        echo "shape_sheets: $tool is missing; build first with ./scripts/build.sh" >&2
        exit 1
    fi
done
for shape in "${shapes[@]}"; do
    if [[ ! $shape =~ ^[0-9]+x[0-9]+$ ]]; then
        echo "shape_sheets: '$shape' is not a size like 1920x1080" >&2
        exit 2
    fi
done
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Headless runs keep their progress in a fresh folder each, so every screen is a new player's.
run() {  # run NAME SIZE ARGS...: one headless screenshot into $out/SIZE/NAME.png
    local name=$1 size=$2
    shift 2
    local dir=$out/$size
    mkdir -p "$dir"
    if ! (cd "$work" && "$game" --headless --size "$size" --fixed-delta "$dt" --seed "$seed" \
        "$@" --screenshot "$dir/$name.png" >"$dir/$name.json" 2>"$dir/$name.log"); then
        echo "shape_sheets: $size $name failed (see $dir/$name.log)" >&2
    fi
}
misses() {  # misses FRAMES: the misses the summary counts after FRAMES frames of the miss run
    "$game" --headless --size 270x480 --fixed-delta "$dt" --seed "$seed" --scene 2 --autoplay \
        --autoplay-miss "$miss_tap" --frames "$1" 2>/dev/null |
        grep -o '"misses":[0-9]*' | cut -d: -f2
}
throttle() {
    while (($(jobs -rp | wc -l) >= jobs_max)); do wait -n || true; done
}

# The frame of the planned miss: the run is the same on every shape (its route and the built-in
# player's taps follow the seed, not the screen), so it is found once on a small one.
lo=0
hi=4000
if [[ $(misses "$hi") -lt 1 ]]; then
    echo "shape_sheets: the planned miss did not come within $hi frames" >&2
    exit 1
fi
while ((hi - lo > 1)); do
    mid=$(((lo + hi) / 2))
    if [[ $(misses "$mid") -ge 1 ]]; then hi=$mid; else lo=$mid; fi
done
miss_frame=$hi
echo "shape_sheets: the planned miss is at frame $miss_frame" >&2

names=(first-tap run rod-break game-over shop roll-winner share-panel editor)
for size in "${shapes[@]}"; do
    w=${size%x*}
    h=${size#*x}
    # The showcase's SHARE button: at the bottom middle of a portrait screen, in the right-hand
    # column of a landscape one (canvas units scaled by the shorter side, see docs/architecture.md).
    read -r tap_x tap_y < <(awk -v w="$w" -v h="$h" 'BEGIN {
        short = w < h ? w : h; long = w < h ? h : w;
        s = short / 1080; if (long / 1920 < s) s = long / 1920;
        if (w > h) printf "%d %d\n", 0.78 * w, h - 330 * s; else printf "%d %d\n", w / 2, h - 250 * s }')
    printf '60 tap %s %s\n' "$tap_x" "$tap_y" >"$work/share-$size.txt"

    throttle
    run first-tap "$size" --scene 2 --frames 90 &
    throttle
    run run "$size" --scene 2 --autoplay --frames 1200 &
    throttle
    run rod-break "$size" --scene 2 --autoplay --autoplay-miss "$miss_tap" --frames $((miss_frame + 15)) &
    throttle
    run game-over "$size" --scene 2 --autoplay --autoplay-miss "$miss_tap" \
        --frames $((miss_frame + 150)) &
    throttle
    run shop "$size" --scene 3 --frames 60 &
    throttle
    run roll-winner "$size" --scene 4 --frames 700 &
    throttle
    run share-panel "$size" --scene Showcase --input "$work/share-$size.txt" --frames 75 &
    throttle
    run editor "$size" --editor --frames 30 &
done
wait

status=0
for size in "${shapes[@]}"; do
    shots=()
    for name in "${names[@]}"; do shots+=("$out/$size/$name.png"); done
    "$sheet_tool" "$out/sheet-$size.png" 4 480 "${shots[@]}" || status=1
    if ((docs)); then
        mkdir -p "$root/docs/shapes"
        "$sheet_tool" "$root/docs/shapes/$size.png" 4 200 "${shots[@]}" || status=1
    fi
    echo "$out/sheet-$size.png"
done
exit "$status"
