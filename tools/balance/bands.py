"""The difficulty bands the shipped design data is tuned to, checked against lab runs.

A run is the `levels` array of one client report (one record per level played, in order); runs
are grouped by bot policy:

    from bands import evaluate
    results = evaluate({"full": [levels_seed1, levels_seed2], "idle": [...]}, mode="full")
    for r in results: print(r.name, r.passed, r.detail)

mode "full" checks every band over levels 1..60; mode "guard" checks what levels 1..15 under
`idle` and `full` can show (one seed is enough), for a quick check in the test suite. A band whose
policy has no runs is left out.
"""

from dataclasses import dataclass
from statistics import median

BOSS_EVERY = 10
# Coins that are earned by play; every other source is a grant (a purchase is a spend).
BATTLE_INCOME = ("GAME_MONSTER", "GAME_CLEAR")
PURCHASES = ("SHOP", "SHOP_DAILY", "SHOP_PACKAGE", "SHOP_STARTER")


@dataclass
class Band:
    name: str
    passed: bool
    detail: str


def is_boss(level: int) -> bool:
    return level % BOSS_EVERY == 0


def clear_times(levels: list) -> dict:
    """Game seconds of each level's first clear, by level."""
    out = {}
    for r in levels:
        if r["cleared"] and r["level"] not in out:
            out[r["level"]] = r["gameSeconds"]
    return out


def first_defeat(levels: list):
    """The first level on which a defeat popup showed, or None."""
    return next((r["level"] for r in levels if r["defeats"] > 0), None)


def most_fails_before_a_clear(levels: list, last_level: int) -> tuple:
    """(level, defeats) of the level failed most often before its first clear, up to last_level."""
    fails, cleared = {}, set()
    for r in levels:
        lv = r["level"]
        if lv > last_level or lv in cleared:
            continue
        fails[lv] = fails.get(lv, 0) + r["defeats"]
        if r["cleared"]:
            cleared.add(lv)
    if not fails:
        return (None, 0)
    lv = max(fails, key=lambda k: fails[k])
    return (lv, fails[lv])


def game_time_to_clear(levels: list, level: int):
    """Game seconds from the run's start until `level` was first cleared, or None."""
    t = 0.0
    for r in levels:
        t += r["gameSeconds"]
        if r["cleared"] and r["level"] == level:
            return t
    return None


def income(record: dict) -> int:
    return sum(record["coinsGained"].get(k, 0) for k in BATTLE_INCOME)


def coin_faults(levels: list) -> list:
    """Texts of the coin rules broken: coins held past 10 minutes above the last 3 levels' income,
    and a grant in the first hour worth more than 3 levels' income."""
    faults = []
    t = 0.0
    for i, r in enumerate(levels):
        t += r["gameSeconds"]
        recent = levels[max(0, i - 2): i + 1]
        last3 = sum(income(x) for x in recent)
        if t > 600 and r["cleared"] and r["coinsHeld"] > last3:
            faults.append(f"level {r['level']}: holds {r['coinsHeld']} > last 3 levels' income {last3}")
        if t <= 3600:
            per_level = last3 / len(recent)
            for source, amount in r["coinsGained"].items():
                if source in BATTLE_INCOME or source in PURCHASES:
                    continue
                if amount > 3 * per_level:
                    faults.append(f"level {r['level']}: {source} granted {amount} > 3 levels' income {3 * per_level:.0f}")
    return faults


def _within(value, low, high) -> bool:
    return value is not None and low <= value <= high


def _each(runs: list, check) -> tuple:
    """Applies check(levels) -> (ok, text) to every run; passes when all do."""
    results = [check(levels) for levels in runs]
    return all(ok for ok, _ in results), "; ".join(text for _, text in results)


def evaluate(runs_by_policy: dict, mode: str = "full") -> list:
    if mode not in ("full", "guard"):
        raise ValueError(f"unknown mode {mode!r}")
    last = 60 if mode == "full" else 15
    full = runs_by_policy.get("full", [])
    idle = runs_by_policy.get("idle", [])
    no_upgrades = runs_by_policy.get("no-upgrades", [])
    bands = []

    def band(name, runs, check):
        if runs:
            ok, detail = _each(runs, check)
            bands.append(Band(name, ok, detail))

    every = [levels for runs in runs_by_policy.values() for levels in runs]
    band("no popup without a button (stalls)", every,
         lambda lv: (sum(r["stalls"] for r in lv) == 0, f"{sum(r['stalls'] for r in lv)} stalls"))

    def level1_time(lv):
        t = clear_times(lv).get(1)
        return _within(t, 40, 90), f"{t:.0f} s" if t is not None else "not cleared"
    band("full: level 1 clears in 40-90 s", full, level1_time)

    def idle_level1(lv):
        t = clear_times(lv).get(1)
        return t is not None, "cleared" if t is not None else "not cleared"
    band("idle: clears level 1 (free soldiers alone)", idle, idle_level1)

    def idle_defeat(lv):
        d = first_defeat(lv)
        return d is not None and d <= 8, f"first defeat {d}"
    band("idle: first defeat by level 8", idle, idle_defeat)

    if mode == "full":
        def no_upgrades_defeat(lv):
            d = first_defeat(lv)
            return _within(d, 8, 25), f"first defeat {d}"
        band("no-upgrades: first defeat on levels 8-25", no_upgrades, no_upgrades_defeat)

    def full_defeat(lv):
        d = first_defeat(lv)
        if mode == "guard":
            return d is None or d >= 10, f"first defeat {d}"
        return _within(d, 10, 40), f"first defeat {d}"
    band("full: first defeat or continue on levels 10-40" if mode == "full"
         else "full: no defeat before level 10", full, full_defeat)

    def full_repeats(lv):
        level, fails = most_fails_before_a_clear(lv, last)
        return fails <= 3, f"level {level} failed {fails} times" if level is not None else "no levels"
    band(f"full: no level failed more than 3 times in a row (1-{last})", full, full_repeats)

    def full_pace(lv):
        t = game_time_to_clear(lv, 15)
        return t is not None and t <= 1800, f"level 15 cleared at {t:.0f} s" if t is not None else "level 15 not cleared"
    band("full: 15 levels cleared in 30 game-minutes", full, full_pace)

    def bosses(lv):
        times = clear_times(lv)
        faults, checked = [], 0
        for boss in range(BOSS_EVERY, last + 1, BOSS_EVERY):
            near = [times[l] for l in range(boss - BOSS_EVERY + 1, boss) if l in times]
            if boss not in times or len(near) < BOSS_EVERY - 1:
                continue
            checked += 1
            ratio = times[boss] / median(near)
            if ratio < 1.3:
                faults.append(f"level {boss} x{ratio:.2f}")
        if checked == 0:
            return False, "no boss level cleared with its neighbours"
        return not faults, ", ".join(faults) if faults else f"{checked} boss levels at least x1.3"
    band("full: boss levels take at least 1.3x their neighbours' median", full, bosses)

    def coins(lv):
        faults = coin_faults([r for r in lv if r["level"] <= last])
        return not faults, faults[0] + (f" (+{len(faults) - 1} more)" if len(faults) > 1 else "") if faults else "ok"
    band("full: coins held and grants within recent income", full, coins)

    if mode == "full":
        def rising(lv):
            times = clear_times(lv)
            decades = []
            for start in range(1, last + 1, BOSS_EVERY):
                ts = [times[l] for l in range(start, start + BOSS_EVERY) if l in times and not is_boss(l)]
                if ts:
                    decades.append(median(ts))
            if len(decades) < last // BOSS_EVERY:
                return False, f"only {len(decades)} decades cleared"
            if last not in times:  # a run stuck inside the last decade has not shown where it ends
                return False, f"level {last} not cleared; decade medians " + " ".join(f"{d:.0f}" for d in decades)
            steady = all(b >= 0.9 * a for a, b in zip(decades, decades[1:]))
            end = decades[-1]
            text = "decade medians " + " ".join(f"{d:.0f}" for d in decades)
            return steady and 60 <= end <= 150, text
        band("full: clear time rises steadily to 60-150 s by level 60", full, rising)
    return bands


def table(bands: list) -> str:
    width = max((len(b.name) for b in bands), default=10)
    lines = [f"{'band':<{width}}  result  measured"]
    for b in bands:
        lines.append(f"{b.name:<{width}}  {'PASS' if b.passed else 'FAIL':<6}  {b.detail}")
    return "\n".join(lines)
