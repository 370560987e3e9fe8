#!/usr/bin/env python3
"""Prints game / floor / ratio for each path from twirlix_bench's JSON output.

    xvfb-run -a -s "-screen 0 1200x2000x24" build/bench/twirlix_bench \
        --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
        --benchmark_format=json > bench.json
    bench/floors.py bench.json

Benchmarks named BM_<Path>_game are read against BM_<Path>_floor, and against
BM_<Path>_floor_same_threads where there is one (the same floor on as many threads as the
game draws with, so a game on eight cores is not held to a yardstick on one); any other
BM_<Path>_<peer> is shown as a peer. The median of the repetitions is used when there are
several.
"""
import json
import statistics
import sys

# The most a path may cost against its floor (each of its floors).
LIMITS = {"WindowFrame": 1.1, "HeadlessFrame": 3.0, "PhysicsStep": 2.0}
FLOORS = ("floor", "floor_same_threads")


def times(benchmarks):
    """Per benchmark name: the real times of its runs, in milliseconds."""
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    out = {}
    for b in benchmarks:
        if b.get("run_type") == "aggregate" or b.get("error_occurred"):
            continue
        name = b["run_name"].split("/")[0]  # without /min_time:..., /real_time and the like
        out.setdefault(name, []).append(b["real_time"] * scale[b["time_unit"]])
    return out


def shown(ms):
    """A time in ms as text, in microseconds below a tenth of a millisecond."""
    return f"{ms * 1000:.3f} us" if ms < 0.1 else f"{ms:.3f} ms"


def main():
    source = open(sys.argv[1]) if len(sys.argv) > 1 else sys.stdin
    runs = times(json.load(source)["benchmarks"])
    median = {name: statistics.median(t) for name, t in runs.items()}
    paths = sorted({n[3:-5] for n in median if n.startswith("BM_") and n.endswith("_game")})
    if not paths:
        sys.exit("no BM_<path>_game benchmarks in the input")
    print(f"{'path':<15} {'against':<18} {'game':>11} {'yardstick':>11} {'ratio':>7}  limit")
    failed = False
    for path in paths:
        game = median[f"BM_{path}_game"]
        for name in sorted(n for n in median if n.startswith(f"BM_{path}_") and n != f"BM_{path}_game"):
            kind = name[len(f"BM_{path}_"):]
            ratio = game / median[name]
            limit = LIMITS.get(path) if kind in FLOORS else None
            verdict = ""
            if limit:
                ok = ratio <= limit
                failed |= not ok
                verdict = f"{limit}x {'holds' if ok else 'MISSED'}"
            print(f"{path:<15} {kind:<18} {shown(game):>11} {shown(median[name]):>11} {ratio:>6.2f}x  {verdict}")
        if f"BM_{path}_floor" not in median:
            print(f"{path:<15} {'floor':<18} {shown(game):>11} {'(not run)':>11}")
    n = max(len(t) for t in runs.values())
    print(f"(median of {n} repetitions each, real time)")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
