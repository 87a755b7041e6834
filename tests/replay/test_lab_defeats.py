"""The balance lab's --keep-defeats on made-up data folders: the replay of a run's first defeat is
copied under its run's name, and a run whose first defeat's file is gone says so instead of
copying a later defeat."""

import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "balance"))

from lab import keep_first_defeat  # noqa: E402


def levels(*defeats):
    return [{"level": i + 1, "defeats": d} for i, d in enumerate(defeats)]


class KeepFirstDefeat(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.home = Path(self.dir.name) / "home"
        self.out = Path(self.dir.name) / "out"
        (self.home / "replays" / "lost").mkdir(parents=True)

    def tearDown(self):
        self.dir.cleanup()

    def lost(self, *names):
        for name in names:
            (self.home / "replays" / "lost" / name).write_bytes(name.encode())

    def test_copies_the_first_defeat_under_the_runs_name(self):
        self.lost("20261226-030000-00036000-lv3-lost.vrp", "20261226-030000-00041000-lv4-lost.vrp")
        kept, why = keep_first_defeat(self.home, self.out, "full-2", levels(0, 0, 2, 1))
        self.assertIsNone(why)
        self.assertEqual(kept, self.out / "defeats" / "full-2-lv3.vrp")
        self.assertEqual(kept.read_bytes(), b"20261226-030000-00036000-lv3-lost.vrp")

    def test_a_run_without_defeats_keeps_nothing(self):
        self.assertEqual(keep_first_defeat(self.home, self.out, "full-1", levels(0, 0)), (None, None))
        self.assertFalse((self.out / "defeats").exists())

    def test_a_first_defeat_no_longer_kept_is_reported(self):
        for files in ((), ("20261226-030000-00090000-lv9-lost.vrp",)):
            with self.subTest(files=files):
                self.lost(*files)
                kept, why = keep_first_defeat(self.home, self.out, "idle-1", levels(1, 0))
                self.assertIsNone(kept)
                self.assertIn("level 1", why)
                self.assertFalse((self.out / "defeats").exists())


if __name__ == "__main__":
    unittest.main()
