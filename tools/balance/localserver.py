"""A game server of our own for one lab run: SQLite in a scratch folder, the shipped design data
published as version 1, the title picture in its content folder, listening on 127.0.0.1 on a
port the system picks. Stopped (SIGTERM, then waited for) when the `with` block ends.

    with LocalServer(build_dir, spec_path, scratch) as server:
        run_client(["--server", server.url, "--cdn", server.url, ...])
"""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
from pathlib import Path

TITLE = "title1591325240815.jpeg"
LISTENING = re.compile(r"^listening on (http://127\.0\.0\.1:\d+)", re.MULTILINE)


def die_with_parent():
    """For preexec_fn: the child gets SIGTERM when the process that started it ends, so a lab that
    is stopped or killed leaves no client or server behind (Linux's PR_SET_PDEATHSIG)."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # 1 = PR_SET_PDEATHSIG


class LocalServer:
    def __init__(self, build_dir: Path, spec: Path, scratch: Path, threads: int = 8):
        self.build_dir = Path(build_dir)
        self.spec = Path(spec)
        self.dir = Path(scratch)
        self.threads = threads
        self.url = ""
        self._proc = None
        self._log = None

    @property
    def binary(self) -> Path:
        return self.build_dir / "server" / "varnhold-server"

    def __enter__(self):
        content = self.dir / "content"
        (content / "images" / "quilmark").mkdir(parents=True, exist_ok=True)
        db = "sqlite:" + str(self.dir / "server.db")
        subprocess.run([str(self.binary), "admin", "publish-spec", str(self.spec), "--db", db,
                        "--content-dir", str(content)], check=True, stdout=subprocess.DEVNULL)
        self._write_title(content / "images" / "quilmark" / TITLE)
        self._log = open(self.dir / "server.log", "w+b")
        self._proc = subprocess.Popen([str(self.binary), "--listen", "127.0.0.1:0", "--db", db,
                                       "--content-dir", str(content), "--threads", str(self.threads)],
                                      stdout=self._log, stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            text = (self.dir / "server.log").read_text(errors="replace")
            if m := LISTENING.search(text):
                self.url = m.group(1)
                return self
            if self._proc.poll() is not None:
                break
            time.sleep(0.05)
        self.__exit__(None, None, None)
        raise RuntimeError(f"the game server did not start; see {self.dir / 'server.log'}")

    def __exit__(self, *exc):
        if self._proc is not None and self._proc.poll() is None:
            self._proc.send_signal(signal.SIGTERM)
            try:
                self._proc.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self._proc.kill()
                self._proc.wait()
        self._proc = None
        if self._log is not None:
            self._log.close()
            self._log = None
        return False

    def _write_title(self, target: Path):
        """The title picture the client shows, drawn by the art tool (once per scratch folder)."""
        if target.exists():
            return
        art = Path(tempfile.mkdtemp(dir=self.dir))
        try:
            subprocess.run([str(self.build_dir / "tools" / "artdump" / "varnhold-artdump"), str(art),
                            "--sheets-only"], check=True, stdout=subprocess.DEVNULL)
            shutil.copy(art / TITLE, target)
        finally:
            shutil.rmtree(art, ignore_errors=True)
