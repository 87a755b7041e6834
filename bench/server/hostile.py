#!/usr/bin/env python3
"""Hostile and crash trials against a server on 127.0.0.1; every loop is bounded in time or count.

  hostile.py hold PORT SLOW IDLE SECONDS      keep SLOW trickling and IDLE silent connections open
  hostile.py chunked PORT PID MIB             a chunked POST of up to MIB MiB to /quilmark/time;
                                              prints the answer's status and the server's RSS growth
  hostile.py saves PORT PID PLAYERS SECONDS BODY STATE
                                              PLAYERS clients save a rising coin count; SIGKILL the
                                              server PID after SECONDS; write what was acknowledged
  hostile.py verify PORT STATE                after a restart: count acknowledged saves lost
"""
import asyncio
import json
import os
import signal
import socket
import sys
import threading
import time
import urllib.request


def common():
    return {"v": 1000, "p": "android", "d": "bench-device", "uid": 0}


def post(port, path, body, token=None, timeout=10):
    req = urllib.request.Request(f"http://127.0.0.1:{port}/quilmark/{path}", data=body.encode(), method="POST")
    req.add_header("Content-Type", "application/json")
    if token:
        req.add_header("Authorization", "Bearer " + token)
    with urllib.request.urlopen(req, timeout=timeout) as r:
        return json.loads(r.read())


def login(port, auth_id):
    return post(port, "auth/login", json.dumps(dict(common(), auth_id=auth_id, auth_platform="guest")))["data"]["token"]


async def hold_one(port, slow, deadline, counts):
    while time.monotonic() < deadline:
        try:
            reader, writer = await asyncio.open_connection("127.0.0.1", port)
        except OSError:
            counts["refused"] += 1
            await asyncio.sleep(0.5)
            continue
        counts["opened"] += 1
        try:
            if slow:
                writer.write(b"POST /quilmark/time HTTP/1.1\r\nX-Slow: ")
            while time.monotonic() < deadline:
                if slow:
                    writer.write(b"x")
                    await writer.drain()
                try:
                    data = await asyncio.wait_for(reader.read(4096), timeout=1.0)
                    if not data:
                        break  # the server closed it (its deadline); open another
                except asyncio.TimeoutError:
                    pass
        except OSError:
            pass
        writer.close()


async def hold(port, slow, idle, seconds):
    deadline = time.monotonic() + seconds
    counts = {"opened": 0, "refused": 0}
    tasks = [hold_one(port, True, deadline, counts) for _ in range(slow)]
    tasks += [hold_one(port, False, deadline, counts) for _ in range(idle)]
    await asyncio.gather(*tasks)
    print(f"held {slow} slow and {idle} idle connections for {seconds}s: {counts['opened']} opened, "
          f"{counts['refused']} refused")


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def chunked(port, pid, mib):
    before = rss_kib(pid)
    peak = [before]
    done = threading.Event()

    def sample():
        while not done.is_set():
            peak[0] = max(peak[0], rss_kib(pid))
            time.sleep(0.01)

    sampler = threading.Thread(target=sample)
    sampler.start()
    s = socket.create_connection(("127.0.0.1", port))
    s.sendall(b"POST /quilmark/time HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n")
    chunk = b"%x\r\n" % 65536 + b"x" * 65536 + b"\r\n"
    sent = 0
    s.setblocking(False)
    answer = b""
    limit = time.monotonic() + 120
    while sent < mib << 20 and time.monotonic() < limit:
        try:
            answer += s.recv(65536)
            break  # the server answered (or closed): a client stops sending
        except BlockingIOError:
            pass
        except OSError:
            break
        try:
            s.setblocking(True)
            s.settimeout(1)
            s.sendall(chunk)
            sent += 65536
            s.setblocking(False)
        except OSError:
            break
    s.setblocking(True)
    s.settimeout(5)
    try:
        while True:
            data = s.recv(65536)
            if not data:
                break
            answer += data
    except OSError:
        pass
    done.set()
    sampler.join()
    status = answer.split(b"\r\n", 1)[0].decode(errors="replace") if answer else "no answer"
    print(f"chunked body: sent {sent / 1048576:.1f} MiB of {mib}, answer \"{status}\", "
          f"server RSS +{(peak[0] - before) / 1024:.1f} MiB")


def saves(port, pid, players, seconds, body_file, state):
    with open(body_file) as f:
        body = f.read()
    assert '"coin":987654' in body
    tokens = [login(port, f"kill-{i}") for i in range(players)]
    acked = [0] * players
    stop = threading.Event()

    def player(i):
        coin = 0
        while not stop.is_set():
            coin += 1
            try:
                answer = post(port, "users/data/save", body.replace('"coin":987654', f'"coin":{coin}'), tokens[i])
            except Exception:
                return  # the server is gone
            if answer["code"] != 200:
                return
            acked[i] = coin

    threads = [threading.Thread(target=player, args=(i,)) for i in range(players)]
    for t in threads:
        t.start()
    time.sleep(seconds)
    os.kill(pid, signal.SIGKILL)
    stop.set()
    for t in threads:
        t.join()
    with open(state, "w") as f:
        json.dump(acked, f)
    print(f"{sum(acked)} saves acknowledged by {players} players before SIGKILL")


def verify(port, state):
    with open(state) as f:
        acked = json.load(f)
    lost = 0
    for i, want in enumerate(acked):
        token = login(port, f"kill-{i}")
        data = post(port, "users/lobby", json.dumps(common()), token)["data"]["UserData"]
        have = data.get("user", {}).get("coin", 0)
        lost += max(0, want - have)  # each player's saves are in order: a lost one loses all after it
    print(f"lost {lost} of {sum(acked)} acknowledged saves")


def main():
    cmd, args = sys.argv[1], sys.argv[2:]
    if cmd == "hold":
        asyncio.run(hold(int(args[0]), int(args[1]), int(args[2]), float(args[3])))
    elif cmd == "chunked":
        chunked(int(args[0]), int(args[1]), int(args[2]))
    elif cmd == "saves":
        saves(int(args[0]), int(args[1]), int(args[2]), float(args[3]), args[4], args[5])
    elif cmd == "verify":
        verify(int(args[0]), args[1])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
