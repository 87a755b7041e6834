#!/usr/bin/env python3
"""Logs in N guest players on a running server, saves one realistic all-kinds body for each, and
writes the tokens and the body for the wrk scripts. Usage: prepare.py PORT N OUTDIR"""
import json
import sys
import urllib.request

port, count, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
base = f"http://127.0.0.1:{port}/quilmark/"


def post(path, body, token=None):
    req = urllib.request.Request(base + path, data=body.encode(), method="POST")
    req.add_header("Content-Type", "application/json")
    if token:
        req.add_header("Authorization", "Bearer " + token)
    with urllib.request.urlopen(req) as r:
        answer = json.loads(r.read())
    if answer["code"] != 200:
        raise SystemExit(f"{path}: {answer}")
    return answer


def common():
    return {"v": 1000, "p": "android", "d": "bench-device", "uid": 0}


def entry(category, data):
    return dict(common(), category=category, data=data)


user = {"uid": 1, "ver": 1000, "nickName": "플레이어1", "profileId": 10001, "uLv": 0, "bp": 5123, "coin": 987654,
        "jewel": 320, "accSpawn": 812, "cTime": "2026-01-01 09:00:00", "lstRestT": 0, "rwdRestT": 0,
        "lstLogin": 739617, "accLogin": 12, "nextNChestT": 0, "episode": 80001, "elv": 57, "bestlv": 57,
        "soMaxLv": 11, "dailyTime": 0, "contCnt": 0, "spawn": 31, "kill": 1200, "tuto": 1, "nickChanaged": False,
        "chestCount": 10, "eliteCount": 10, "spawnId": 3, "evloginRewared": False, "eventLogin": 4}
kinds = [
    ("user", user),
    ("time", {"doubleAtk": 0, "doubleCoin": 120.5, "halfSoldier": 0, "nextReturn": 0}),
    ("heroes", [{"id": 10101 + i, "lv": 3, "skillLv": 1, "pow": 0, "have": True, "card": 4,
                 "slot": i if i < 4 else -1, "state": "NONE", "Bp": 114} for i in range(30)]),
    ("soldierInfo", {"tileInfo": [{"index": i, "soldierId": i % 7} for i in range(15)],
                     "queue": [{"id": 3, "count": 2}]}),
    ("upgrades", [{"id": 40001 + i, "lv": i} for i in range(9)]),
    ("records", [{"id": 50001 + i, "cur": 17, "seq": 2, "rewardSeq": 1} for i in range(8)]),
    ("levelRewards", [{"id": 70001 + i, "nor": "Y", "vip": "N"} for i in range(50)]),
    ("timeRewards", [{"id": 90001 + i, "rewarded": "N"} for i in range(10)]),
    ("dailyMissions", [{"id": 30001 + i, "cur": 2, "opended": True, "rewarded": False, "finished": False}
                       for i in range(5)]),
    ("dailyShops", [{"id": 60001 + i, "count": 1, "level": 0, "key": 0, "purchased": False} for i in range(6)]),
    ("purchseRecord", [{"id": "zrn_shop_jewel_1", "time": "2026-01-02"}]),
]
save = json.dumps(dict(common(), data_list=[entry(c, d) for c, d in kinds]), ensure_ascii=False,
                  separators=(",", ":"))
lobby = json.dumps(common())

tokens = []
for i in range(count):
    login = post("auth/login", json.dumps(dict(common(), auth_id=f"bench-{i}", auth_platform="guest")))
    token = login["data"]["token"]
    post("users/data/save", save, token)
    tokens.append(token)

with open(f"{out}/tokens.txt", "w") as f:
    f.write("\n".join(tokens) + "\n")
with open(f"{out}/save.json", "w") as f:
    f.write(save)
with open(f"{out}/lobby.json", "w") as f:
    f.write(lobby)
print(f"{count} players, save body {len(save.encode())} bytes")
