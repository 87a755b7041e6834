#!/usr/bin/python3
"""The bot's cost per frame on the real game: plays `full` headless from a fresh player against a
local server (the balance lab's way) for a few seeds and prints, from each run's report, the
median and 99th percentile of one look at the screen (ScreenModel::Capture) and of the bot's
whole share of a frame, beside the game's own frame. Goal: a look, median <= 0.3 ms, p99 <= 2 ms.
Run it from the Release build:

    bench/bot/run.py [--levels 20] [--seeds 1,2,3]
"""

import argparse
import statistics
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "balance"))

from lab import play  # noqa: E402


def main() -> int:
    ap = argparse.ArgumentParser(description="the bot's observation cost per frame")
    ap.add_argument("--levels", type=int, default=20)
    ap.add_argument("--seeds", default="1,2,3")
    ap.add_argument("--build", type=Path, default=ROOT / "build" / "release")
    args = ap.parse_args()
    seeds = [int(s) for s in args.seeds.split(",")]
    with tempfile.TemporaryDirectory() as out:
        runs = play(args.build, ["full"], seeds, args.levels, 150.0 * args.levels, Path(out), len(seeds))
    reports = [r["report"] for r in runs if "report" in r]
    if len(reports) != len(runs):
        print("a run failed", file=sys.stderr)
        return 2
    print(f"{'seed':>4} {'observe med':>12} {'observe p99':>12} {'bot p99':>9} {'game med':>9} {'game p99':>9}  (ms)")
    for run, rep in zip(runs, reports):
        t = rep["frameTime"]
        print(f"{run['seed']:>4} {t['observeMedianMs']:>12.3f} {t['observeP99Ms']:>12.3f} {t['botP99Ms']:>9.3f} "
              f"{t['gameMedianMs']:>9.3f} {t['gameP99Ms']:>9.3f}")
    med = statistics.median(r["frameTime"]["observeMedianMs"] for r in reports)
    p99 = statistics.median(r["frameTime"]["observeP99Ms"] for r in reports)
    print(f"observation per look, median of the runs: median {med:.3f} ms (goal <= 0.3), p99 {p99:.3f} ms (goal <= 2)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
