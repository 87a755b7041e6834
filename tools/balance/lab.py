#!/usr/bin/python3
"""The balance lab: plays the real game headless, from a fresh player, under each bot policy and
seed in parallel processes, against a game server of its own, and checks the difficulty bands.

    tools/balance/lab.py                                  # 3 policies x seeds 1-3, levels 1-60
    tools/balance/lab.py --levels 15 --policies idle,full --seeds 1 --bands guard --no-plots
    tools/balance/lab.py --levels 30 -- --record {run}.replay   # flags after -- go to every client
    tools/balance/lab.py --keep-defeats                   # the replay of each run's first defeat

Each run is `varnhold --headless --bot --bot-policy P --seed S --stop-after-level N --seconds CAP
--stop-after-defeats K` with its own data folder (a run stuck on a level ends after K defeats); `{run}` in a passed-through flag becomes the run's path without suffix
(OUT/runs/P-S). Writes OUT/levels.csv (one row per policy, seed and level), OUT/levels.json (every
run's report and the bands), OUT/runs/P-S.json (the reports) and, unless --no-plots, PNG plots of
clear time, lowest wall HP, coins held and first defeat with the boss levels marked. Prints the
bands with PASS/FAIL and the lab's own speed. With --keep-defeats, the replay of each run's first
defeat (the lost level, as the client keeps it in its data folder) is copied to
OUT/defeats/P-S-lvL.vrp, to watch with `varnhold --replay FILE`. Exit status: 0 when every band passes, 1 when one
fails, 2 when a run could not be played.
"""

import argparse
import csv
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
sys.path.insert(0, str(HERE))

from bands import clear_times, evaluate, first_defeat, is_boss, table  # noqa: E402
from localserver import LocalServer, die_with_parent  # noqa: E402

POLICIES = ("full", "idle", "no-upgrades")
CSV_FIELDS = ["policy", "seed", "level", "boss", "cleared", "clearSeconds", "lowestWallHpPercent", "defeats",
              "continues", "stalls", "coinsGained", "coinsSpent", "coinsHeld", "soldiersBought", "soldiersMerged",
              "topSoldierGrade", "heroesOnBoard"]


def keep_first_defeat(home: Path, out: Path, name: str, levels: list):
    """Copies the replay of the run's first defeat from its data folder (replays/lost, where the
    client keeps its last lost levels) to OUT/defeats/NAME-lvL.vrp. (path, None), (None, why) when
    the file is not there, or (None, None) when the run lost no level."""
    level = first_defeat(levels)
    if level is None:
        return None, None
    lost = sorted((home / "replays" / "lost").glob("*.vrp"))  # names sort by time
    found = re.search(r"-lv(\d+)-lost\.vrp$", lost[0].name) if lost else None
    if found is None or int(found.group(1)) != level:
        return None, f"{name}: the replay of its first defeat (level {level}) is no longer kept"
    target = out / "defeats" / f"{name}-lv{level}.vrp"
    target.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(lost[0], target)
    return target, None


def play_one(client: Path, url: str, policy: str, seed: int, levels: int, cap: float, out: Path, scratch: Path,
             extra: list, stuck: int = 0, keep_defeats: bool = False) -> dict:
    """One client run; its report with the lab's own wall time, or an `error` text."""
    name = f"{policy}-{seed}"
    stem = out / "runs" / name
    report = stem.with_suffix(".json")
    home = scratch / name
    shutil.rmtree(home, ignore_errors=True)
    args = [str(client), "--headless", "--bot", "--bot-policy", policy, "--seed", str(seed),
            "--stop-after-level", str(levels), "--seconds", str(cap), "--data-dir", str(home),
            "--server", url, "--cdn", url, "--report", str(report)]
    if stuck > 0:
        args += ["--stop-after-defeats", str(stuck)]
    args += [a.replace("{run}", str(stem)) for a in extra]
    started = time.monotonic()
    with open(stem.with_suffix(".log"), "wb") as log:
        proc = subprocess.Popen(args, stdout=log, stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
        # A run that outlives any sane speed is killed; its CPU time comes with its exit status.
        killer = threading.Timer(max(600.0, cap / 4), proc.kill)
        killer.start()
        _, status, usage = os.wait4(proc.pid, 0)
        killer.cancel()
        proc.returncode = os.waitstatus_to_exitcode(status)
        rc = proc.returncode
    run = {"policy": policy, "seed": seed, "labWallSeconds": time.monotonic() - started,
           "cpuSeconds": usage.ru_utime + usage.ru_stime}
    if rc != 0 or not report.exists():
        run["error"] = f"{name}: client ended with {rc}; see {stem.with_suffix('.log')}"
        return run
    run["report"] = json.loads(report.read_text())
    if keep_defeats:
        kept, why = keep_first_defeat(home, out, name, run["report"]["levels"])
        if kept is not None:
            run["firstDefeatReplay"] = str(kept)
        if why is not None:
            run["firstDefeatReplayMissing"] = why
    return run


def play(build: Path, spec: Path, policies, seeds, levels: int, cap: float, out: Path, jobs: int, extra=(), stuck=0,
         keep_defeats=False) -> list:
    """Every policy x seed, in parallel, against one local server; the runs in a stable order."""
    (out / "runs").mkdir(parents=True, exist_ok=True)
    client = build / "src" / "app" / "varnhold"
    scratch = Path(tempfile.mkdtemp(prefix="balance-lab-"))
    try:
        with LocalServer(build, spec, scratch / "server") as server:
            with ThreadPoolExecutor(max_workers=jobs) as pool:
                futures = [pool.submit(play_one, client, server.url, p, s, levels, cap, out, scratch, list(extra), stuck,
                                       keep_defeats)
                           for p in policies for s in seeds]
                return [f.result() for f in futures]
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def by_policy(runs: list) -> dict:
    grouped = {}
    for run in runs:
        if "report" in run:
            grouped.setdefault(run["policy"], []).append(run["report"]["levels"])
    return grouped


def level_rows(run: dict) -> list:
    """One row per level of a run: its records summed (a level played again after a boss
    level's restart has more than one), the clear time being that of its first clear."""
    records = run["report"]["levels"]
    times = clear_times(records)
    rows = {}
    for r in records:
        row = rows.setdefault(r["level"], {
            "policy": run["policy"], "seed": run["seed"], "level": r["level"], "boss": is_boss(r["level"]),
            "cleared": False, "clearSeconds": "", "lowestWallHpPercent": 100.0, "defeats": 0, "continues": 0,
            "stalls": 0, "coinsGained": 0, "coinsSpent": 0, "soldiersBought": 0, "soldiersMerged": 0,
            "topSoldierGrade": 0})
        row["cleared"] = row["cleared"] or r["cleared"]
        row["lowestWallHpPercent"] = min(row["lowestWallHpPercent"], r["lowestWallHpPercent"])
        for key in ("defeats", "continues", "stalls", "soldiersBought", "soldiersMerged"):
            row[key] += r[key]
        row["coinsGained"] += sum(r["coinsGained"].values())
        row["coinsSpent"] += sum(r["coinsSpent"].values())
        row["coinsHeld"] = r["coinsHeld"]
        row["topSoldierGrade"] = max(row["topSoldierGrade"], r["topSoldierGrade"])
        row["heroesOnBoard"] = r["heroesOnBoard"]
        if r["level"] in times:
            row["clearSeconds"] = round(times[r["level"]], 3)
    return [rows[k] for k in sorted(rows)]


def write_tables(runs: list, bands: list, out: Path):
    with open(out / "levels.csv", "w", newline="") as f:
        writer = csv.DictWriter(f, fieldnames=CSV_FIELDS)
        writer.writeheader()
        for run in runs:
            if "report" in run:
                writer.writerows(level_rows(run))
    doc = {"runs": runs, "bands": [b.__dict__ for b in bands]}
    (out / "levels.json").write_text(json.dumps(doc, indent=1, ensure_ascii=False))


def plot(runs: list, levels: int, out: Path) -> list:
    """The four plots; the files written."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    colours = {"full": "tab:blue", "idle": "tab:orange", "no-upgrades": "tab:green"}
    played = [r for r in runs if "report" in r]
    written = []

    def per_level(title, ylabel, value, name):
        fig, ax = plt.subplots(figsize=(10, 4.5))
        for boss in range(10, levels + 1, 10):
            ax.axvline(boss, color="grey", linestyle=":", linewidth=1)
        labelled = set()
        for run in played:
            rows = [r for r in level_rows(run) if value(r) not in ("", None)]
            label = run["policy"] if run["policy"] not in labelled else None
            labelled.add(run["policy"])
            ax.plot([r["level"] for r in rows], [value(r) for r in rows], color=colours.get(run["policy"]),
                    marker=".", linewidth=1, alpha=0.8, label=label)
            bosses = [r for r in rows if r["boss"]]
            ax.scatter([r["level"] for r in bosses], [value(r) for r in bosses], color=colours.get(run["policy"]),
                       marker="D", s=30, zorder=3)
        ax.set_title(title + " (boss levels: dotted lines, diamonds)")
        ax.set_xlabel("level")
        ax.set_ylabel(ylabel)
        ax.set_xlim(0.5, levels + 0.5)
        ax.grid(alpha=0.3)
        ax.legend()
        fig.tight_layout()
        fig.savefig(out / name, dpi=110)
        plt.close(fig)
        written.append(out / name)

    per_level("Clear time per level", "game seconds", lambda r: r["clearSeconds"], "clear-time.png")
    per_level("Lowest wall HP per level", "% of the wall's HP", lambda r: r["lowestWallHpPercent"], "wall-hp.png")
    per_level("Coins held at the end of each level", "coins", lambda r: r["coinsHeld"], "coins-held.png")

    fig, ax = plt.subplots(figsize=(max(7, 1.3 * len(played)), 4))
    names, values, bar_colours = [], [], []
    for run in played:
        d = first_defeat(run["report"]["levels"])
        names.append(f"{run['policy']}\nseed {run['seed']}")
        values.append(d if d is not None else 0)
        bar_colours.append(colours.get(run["policy"]))
    bars = ax.bar(names, values, color=bar_colours)
    for bar, v in zip(bars, values):
        ax.text(bar.get_x() + bar.get_width() / 2, max(v, 0) + 0.5, str(v) if v else "none", ha="center")
    ax.set_title(f"First defeat (level), levels 1-{levels}")
    ax.set_ylabel("level")
    fig.tight_layout()
    fig.savefig(out / "first-defeat.png", dpi=110)
    plt.close(fig)
    written.append(out / "first-defeat.png")
    return written


def numbers(text: str) -> list:
    return [int(x) for x in text.split(",") if x.strip()]


def main(argv=None) -> int:
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--levels", type=int, default=60, help="play levels 1..N (default 60)")
    ap.add_argument("--policies", default=",".join(POLICIES), help="bot policies, comma-separated")
    ap.add_argument("--seeds", default="1,2,3", help="seeds, comma-separated (default 1,2,3)")
    ap.add_argument("--game-seconds", type=float, default=None,
                    help="game-time cap of each run (default 150 s per level)")
    ap.add_argument("--stuck", type=int, default=5,
                    help="end a run after this many defeats without a new best level (default 5; 0: never)")
    ap.add_argument("--jobs", type=int, default=min(15, os.cpu_count() or 1), help="parallel clients")
    ap.add_argument("--build", type=Path, default=ROOT / "build" / "release", help="build folder (Release)")
    ap.add_argument("--spec", type=Path, default=ROOT / "assets" / "design" / "quilmark-spec-1.json",
                    help="design document to play (default: the shipped one)")
    ap.add_argument("--out", type=Path, default=ROOT / "build" / "balance", help="output folder")
    ap.add_argument("--bands", choices=("full", "guard"), default=None,
                    help="band set: full (levels 1-60), guard (levels 1-15, idle and full); by --levels when unset")
    ap.add_argument("--no-plots", action="store_true", help="skip the PNG plots")
    ap.add_argument("--keep-defeats", action="store_true",
                    help="copy the replay of each run's first defeat to OUT/defeats (watch: varnhold --replay FILE)")
    ap.add_argument("client_flags", nargs="*", help="after --: flags for every client ({run} = the run's path)")
    args = ap.parse_args(argv)

    policies = [p for p in args.policies.split(",") if p]
    if unknown := [p for p in policies if p not in POLICIES]:
        ap.error(f"unknown policies: {', '.join(unknown)}")
    seeds = numbers(args.seeds)
    cap = args.game_seconds if args.game_seconds is not None else 150.0 * args.levels
    mode = args.bands or ("full" if args.levels >= 60 else "guard")
    if not (args.build / "src" / "app" / "varnhold").exists():
        print(f"no client in {args.build}: build it first (cmake --build --preset release)", file=sys.stderr)
        return 2

    started = time.monotonic()
    runs = play(args.build, args.spec, policies, seeds, args.levels, cap, args.out, args.jobs, args.client_flags, args.stuck,
                args.keep_defeats)
    wall = time.monotonic() - started
    bands = evaluate(by_policy(runs), mode)
    write_tables(runs, bands, args.out)
    plots = [] if args.no_plots else plot(runs, args.levels, args.out)

    errors = [r["error"] for r in runs if "error" in r]
    print(f"{'run':<16} {'cleared':>7} {'game s':>8} {'wall s':>7} {'speed':>6} {'cpu s':>7} {'game/cpu':>8}")
    for run in runs:
        name = f"{run['policy']}-{run['seed']}"
        if "report" not in run:
            print(f"{name:<16} failed")
            continue
        rep = run["report"]
        print(f"{name:<16} {rep['levelsCleared']:>7} {rep['gameSeconds']:>8.0f} {run['labWallSeconds']:>7.1f} "
              f"{rep['gameSeconds'] / max(run['labWallSeconds'], 1e-9):>5.0f}x {run['cpuSeconds']:>7.1f} "
              f"{rep['gameSeconds'] / max(run['cpuSeconds'], 1e-9):>7.0f}x")
    total_game = sum(r["report"]["gameSeconds"] for r in runs if "report" in r)
    slowest = max((r["cpuSeconds"] for r in runs), default=0)
    print(f"lab: {len(runs)} runs, levels 1-{args.levels}, {total_game:.0f} game s in {wall:.1f} s wall "
          f"({args.jobs} parallel); the longest run took {slowest:.1f} s of CPU (its wall time on a free core)")
    print()
    print(table(bands))
    print()
    print(f"wrote {args.out / 'levels.csv'}, {args.out / 'levels.json'}" +
          "".join(f", {p.name}" for p in plots))
    if args.keep_defeats:
        kept = [r["firstDefeatReplay"] for r in runs if "firstDefeatReplay" in r]
        print(f"first defeats kept: {len(kept)}" + "".join(f"\n  {k}" for k in kept))
        for r in runs:
            if "firstDefeatReplayMissing" in r:
                print(r["firstDefeatReplayMissing"], file=sys.stderr)
    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        return 2
    return 0 if all(b.passed for b in bands) else 1


if __name__ == "__main__":
    sys.exit(main())
