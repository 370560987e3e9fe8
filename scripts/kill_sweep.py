#!/usr/bin/env python3
"""Kills the game at random moments and checks that the player's progress survives.

Runs the built-in player headless again and again on one data folder and kills each run at a
random moment (start-up, menu, the middle of a level, the game-over save), mostly with SIGKILL
and now and then with SIGTERM. After every kill each stored file must parse, nothing may have
been set aside as damaged, no committed value (crystals, level, highscore, distance, the
number of owned sets) may have gone backwards, and the stored level must have been paid for.

  scripts/kill_sweep.py                 a short sweep (what the tests run)
  scripts/kill_sweep.py --long          a thousand kills
  scripts/kill_sweep.py --kills 300 --seed 7 --keep
"""
import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COUNTED = ("crystals", "level", "highscore", "travelled")
# Seconds after its start within which a SIGTERM may still meet the default action: the game
# takes the signal over at the start of main, after the loader and a sanitizer's set-up.
EARLIEST_HANDLED_TERM = 0.25


def load_json(path):
    with open(path, "rb") as f:
        data = f.read()
    if b"\0" in data:
        raise ValueError("holds a NUL byte")
    return json.loads(data.decode("utf-8"))


def read_progress(folder):
    """The committed values in the folder, or raises with what is wrong."""
    names = os.listdir(folder) if os.path.isdir(folder) else []
    aside = [n for n in names if ".corrupt-" in n]
    if aside:
        raise ValueError("files were set aside as damaged: %s" % ", ".join(aside))
    progress = {key: 0 for key in COUNTED}
    progress["level"] = 1
    progress["presets"] = progress["randoms"] = 0
    prefs_path = os.path.join(folder, "preferences.json")
    if os.path.exists(prefs_path):
        prefs = load_json(prefs_path)
        if not isinstance(prefs, dict) or prefs.get("version") != 1:
            raise ValueError("preferences.json is not a version 1 object")
        ints = prefs.get("ints", {})
        for key in COUNTED:
            if key in ints:
                progress[key] = ints[key]
        plan = prefs.get("strings", {}).get("leveldetails")
        if plan is not None and not isinstance(json.loads(plan), dict):
            raise ValueError("the stored level plan is not an object")
    for name, key in (("PresetPaints", "presets"), ("RandomPaints", "randoms")):
        path = os.path.join(folder, name)
        if os.path.exists(path):
            sets = load_json(path).get("sets")
            if not isinstance(sets, list):
                raise ValueError("%s holds no list of sets" % name)
            progress[key] = len(sets)
    return progress


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "twirlix"))
    parser.add_argument("--kills", type=int, default=20)
    parser.add_argument("--long", action="store_true", help="a thousand kills")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--keep", action="store_true", help="keep the data folder")
    args = parser.parse_args()
    kills = 1000 if args.long else args.kills
    seed = args.seed if args.seed is not None else int(time.time())
    rng = random.Random(seed)

    work = tempfile.mkdtemp(prefix="twirlix-kill-sweep-")
    folder = os.path.join(work, "data")
    before = read_progress(folder)
    counts = {"SIGKILL": 0, "SIGTERM": 0, "ended": 0}
    started = time.time()
    passed = False
    try:
        for n in range(1, kills + 1):
            command = [args.binary, "--headless", "--size", "135x240", "--data-dir", folder,
                       "--fixed-delta", "0.0166667", "--frames", "1000000", "--autoplay"]
            if rng.random() < 0.6:
                # A run that ends in a game over (and its save) some way in.
                command += ["--autoplay-miss", str(rng.randint(5, 80))]
            if rng.random() < 0.1:
                # Now and then a run that ends by itself, through the normal quit.
                command[command.index("--frames") + 1] = str(rng.randint(200, 4000))
            game = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            # Log-uniform waits reach start-up as often as the middle of a long run.
            wait = 0.02 * (100 ** rng.random())
            time.sleep(wait)
            how = "SIGTERM" if rng.random() < 0.1 else "SIGKILL"
            if game.poll() is None:
                game.send_signal(signal.SIGTERM if how == "SIGTERM" else signal.SIGKILL)
            else:
                how = "ended"
            _, errors = game.communicate()
            counts[how] += 1
            code = game.returncode
            if how == "SIGTERM" and code == -signal.SIGTERM and wait < EARLIEST_HANDLED_TERM:
                # Still being loaded (a sanitized build on a busy machine loads slowly): the game
                # had not yet taken SIGTERM over, so it ended as a kill, with nothing yet to save.
                pass
            elif how != "SIGKILL" and code != 0:
                raise RuntimeError("run %d (%s) exited %s: %s" % (n, how, code, errors.decode()))
            try:
                now = read_progress(folder)
            except (ValueError, OSError, UnicodeDecodeError) as problem:
                raise RuntimeError("after kill %d: %s" % (n, problem))
            for key, value in now.items():
                if value < before[key]:
                    raise RuntimeError("after kill %d: %s went back from %s to %s"
                                       % (n, key, before[key], value))
            # Nothing is spent here, and every level reached pays 10 crystals: a level stored
            # without its bonus is one the player can never be paid for again.
            if now["crystals"] < 10 * (now["level"] - 1):
                raise RuntimeError("after kill %d: level %d is stored with only %d crystals"
                                   % (n, now["level"], now["crystals"]))
            before = now
        # A last run clears what the killed ones left half-written.
        subprocess.run([args.binary, "--headless", "--size", "135x240", "--data-dir", folder,
                        "--fixed-delta", "0.02", "--frames", "5"], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        left = [n for n in os.listdir(folder) if ".tmp" in n]
        if left:
            raise RuntimeError("temporaries left behind: %s" % ", ".join(left))
        passed = True
    except RuntimeError as failure:
        print("kill sweep (seed %d) FAILED: %s" % (seed, failure), file=sys.stderr)
        print("data folder kept in %s" % work, file=sys.stderr)
        return 1
    finally:
        if passed and not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    print("kill sweep (seed %d): %d runs in %.0f s, %d SIGKILL, %d SIGTERM, %d ended by "
          "themselves; nothing lost or torn; level %d, %d crystals, distance %d"
          % (seed, kills, time.time() - started, counts["SIGKILL"], counts["SIGTERM"],
             counts["ended"], before["level"], before["crystals"], before["travelled"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
