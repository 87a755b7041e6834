"""The balance lab's bands on small made-up runs: a curve inside every band passes, and each fault
fails its own band and no other."""

import copy
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "balance"))

from bands import evaluate  # noqa: E402


def record(level, seconds, defeats=0, cleared=True, held=500, gained=None, stalls=0):
    return {"level": level, "cleared": cleared, "gameSeconds": seconds, "lowestWallHpPercent": 50.0,
            "defeats": defeats, "continues": 0, "stalls": stalls,
            "coinsGained": gained if gained is not None else {"GAME_MONSTER": 300, "GAME_CLEAR": 200},
            "coinsSpent": {}, "coinsHeld": held, "soldiersBought": 3, "soldiersMerged": 2,
            "topSoldierGrade": 3, "heroesOnBoard": 1}


def good_full():
    """Levels 1-15: level 1 in 60 s, later levels a little longer, the boss at level 10 twice as long,
    first defeat on level 12, restarted once."""
    runs = []
    for level in range(1, 16):
        seconds = 60 + level if level != 10 else 140
        runs.append(record(level, seconds, defeats=1 if level == 12 else 0))
    return runs


def good_idle():
    return [record(1, 80), record(2, 70), record(3, 90, defeats=2, cleared=False)]


def failing(runs_by_policy):
    return {b.name for b in evaluate(runs_by_policy, "guard") if not b.passed}


class GuardBands(unittest.TestCase):
    def test_a_curve_inside_the_bands_passes_all(self):
        bands = evaluate({"full": [good_full()], "idle": [good_idle()]}, "guard")
        self.assertGreaterEqual(len(bands), 8)
        self.assertEqual([b.name for b in bands if not b.passed], [])

    def test_each_fault_fails_its_own_band(self):
        def full_with(change):
            runs = good_full()
            change(runs)
            return {"full": [runs], "idle": [good_idle()]}

        def boss_restarts(runs):
            # A boss level lost four times: each restart goes back one level, which is cleared again.
            runs[9:10] = [record(10, 30, defeats=1, cleared=False), record(9, 60)] * 4 + [record(10, 140)]

        def gift(runs):
            runs[0]["coinsGained"]["REWARD_NEW_SOLDIER"] = 194200

        def hoard(runs):
            runs[13]["coinsHeld"] = 50000  # past ten minutes of game time

        cases = {
            "full: level 1 clears in 40-90 s": full_with(lambda r: r[0].update(gameSeconds=17)),
            "full: no defeat before level 10": full_with(lambda r: r[3].update(defeats=1)),
            "full: boss levels take at least 1.3x their neighbours' median": full_with(
                lambda r: r[9].update(gameSeconds=75)),
            "full: no level failed more than 3 times in a row (1-15)": full_with(boss_restarts),
            "full: coins held and grants within recent income": full_with(gift),
            "full: 15 levels cleared in 30 game-minutes": full_with(lambda r: r[5].update(gameSeconds=1800)),
            "idle: first defeat by level 8": {"full": [good_full()], "idle": [[record(l, 80) for l in range(1, 10)]]},
            "idle: clears level 1 (free soldiers alone)": {
                "full": [good_full()], "idle": [[record(1, 300, defeats=3, cleared=False)]]},
            "no popup without a button (stalls)": full_with(lambda r: r[4].update(stalls=1)),
        }
        for band, runs in cases.items():
            with self.subTest(band):
                self.assertEqual(failing(runs), {band})
        with self.subTest("hoarding"):
            self.assertEqual(failing(full_with(hoard)), {"full: coins held and grants within recent income"})

    def test_a_band_fails_when_any_seed_fails(self):
        slow = good_full()
        slow[0]["gameSeconds"] = 120
        self.assertIn("full: level 1 clears in 40-90 s",
                      failing({"full": [good_full(), slow], "idle": [copy.deepcopy(good_idle())]}))



class FullBands(unittest.TestCase):
    RISING = "full: clear time rises steadily to 60-150 s by level 60"

    @staticmethod
    def rising(full_runs):
        idle = [record(1, 80)] + [record(level, 70) for level in range(2, 8)] + [record(8, 90, defeats=1, cleared=False)]
        bands = evaluate({"full": [full_runs], "idle": [idle], "no-upgrades": [full_runs]}, "full")
        return next(b for b in bands if b.name == FullBands.RISING)

    def test_clear_times_must_rise_to_level_60_itself(self):
        climb = [record(level, 50 + level) for level in range(1, 61)]
        self.assertTrue(self.rising(climb).passed)
        # Stuck at level 55: every decade has a cleared level, but the run never reached level 60.
        stuck = climb[:55] + [record(56, 120, defeats=5, cleared=False)]
        self.assertFalse(self.rising(stuck).passed)
        flat = [record(level, 50) for level in range(1, 61)]
        self.assertFalse(self.rising(flat).passed)


if __name__ == "__main__":
    unittest.main()
