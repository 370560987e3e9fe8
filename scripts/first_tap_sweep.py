#!/usr/bin/env python3
"""Counts how many first taps land, over a sweep of tap frames.

Each launch starts a fresh run headless, taps once at a given frame and runs seventy frames
more; a tap lands when the summary counts it and no miss. The default sweep is 31 taps, one
every 3 frames from frame 40 to 130 (the run's first second and a half at 60 frames a second),
at 270,700 of a 540x960 screen, with seed 3.

    scripts/first_tap_sweep.py [--binary build/twirlix] [--jobs 8] [--verbose]
"""

import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile


def launch(binary, frame, args):
    with tempfile.TemporaryDirectory(prefix="twirlix-sweep-") as tmp:
        script = os.path.join(tmp, "tap.txt")
        with open(script, "w", encoding="utf-8") as f:
            f.write(f"{frame} tap {args.x} {args.y}\n")
        cmd = [binary, "--headless", "--scene", "2", "--size", args.size, "--seed",
               str(args.seed), "--fixed-delta", "0.0166667", "--frames",
               str(frame + args.after), "--input", script]
        out = subprocess.run(cmd, capture_output=True, text=True, check=False)
        if out.returncode != 0:
            sys.exit(f"{' '.join(cmd)} failed ({out.returncode}): {out.stderr.strip()}")
        summary = json.loads(out.stdout.strip().splitlines()[-1])
        return frame, summary["taps"], summary["misses"]


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default="build/twirlix")
    parser.add_argument("--first", type=int, default=40)
    parser.add_argument("--last", type=int, default=130)
    parser.add_argument("--every", type=int, default=3)
    parser.add_argument("--after", type=int, default=70)
    parser.add_argument("--size", default="540x960")
    parser.add_argument("--x", type=int, default=270)
    parser.add_argument("--y", type=int, default=700)
    parser.add_argument("--seed", type=int, default=3)
    parser.add_argument("--jobs", type=int, default=8)
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()

    frames = range(args.first, args.last + 1, args.every)
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = sorted(pool.map(lambda f: launch(args.binary, f, args), frames))
    landed = 0
    for frame, taps, misses in results:
        ok = taps >= 1 and misses == 0
        landed += ok
        if args.verbose:
            print(f"frame {frame:4d}: taps {taps} misses {misses} {'lands' if ok else 'misses'}")
    print(f"{landed} of {len(results)} first taps land")


if __name__ == "__main__":
    main()
