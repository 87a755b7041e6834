#!/usr/bin/env python3
"""Writes the design-data document assets/design/quilmark-spec-1.json.

Every balance number is set in the parameter blocks at the top; the tables below derive from them.
The document is generated rather than typed because of its size (six episodes of levels, five
languages); docs/design-data.md explains the curve, and the balance lab (tools/balance) measures it
by playing the real game.

    python3 tools/designgen/designgen.py            # rewrite the document
    python3 tools/designgen/designgen.py --check    # exit 1 when the committed document is stale
"""

import argparse
import json
import math
import pathlib
import sys

sys.dont_write_bytecode = True  # keeps the source tree free of __pycache__

import texts  # noqa: E402
from texts import LANGS  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUTPUT = ROOT / "assets" / "design" / "quilmark-spec-1.json"

# ---- tuning constants (Config) ------------------------------------------------------------------------

CONFIG = {
    10001: 900,     # NORMAL_CHEST_TIME: seconds between free chests
    10002: 10,      # NORMAL_CHEST_COUNT: free chests a day
    10011: 10,      # ELITE_BUY_COUNT: elite soldiers for gems a day
    10021: 400,     # MAX_SPAWN_VALUE: the spawn price stops growing after this many grade-units bought
    10022: 100000,  # MAX_MONSTER_SKILL: the kill reward stops growing after this many kills
    10023: 0.1,     # SPAWN_PRICE_RATE: price multiplier step per grade-unit bought (x101 at the cap)
    10024: 4.0,     # SPAWN_UP_PRICE_RATE: extra price factor per spawn grade
    10025: 1.0,     # LEVEL_CLEAR_REWARD_RATE: clear coins = rate * L * (L + 1) + 1000
    10026: 3.0,     # MONSTER_REWARD_RATE: kill coins = rate * kills / 100 + 100
    10031: 50,      # SKILL_PRICE_HALF_SPAWN: gems for the half-price boost
    10032: 600,     # SKILL_DOUBLE_ATK_DURATION
    10033: 600,     # SKILL_DOUBLE_COIN_DURATION
    10034: 600,     # SKILL_HALF_DURATION
}

# ---- soldiers: id -> (atk, a_speed, p_speed, new-level coin reward, gem price) ----------------------

SOLDIERS = [
    (10, 1.0, 20, 0, 2),
    (20, 1.0, 20, 100, 5),
    (40, 1.0, 22, 150, 10),
    (80, 0.9, 22, 200, 20),
    (160, 0.9, 24, 300, 40),
    (320, 0.9, 24, 400, 80),
    (640, 0.8, 26, 500, 150),
    (1280, 0.8, 26, 700, 300),
    (2560, 0.8, 28, 900, 500),
    (5120, 0.7, 30, 1200, 800),
    (7700, 0.6, 30, 1500, 1000),  # elite, grade 10
]

# ---- heroes -----------------------------------------------------------------------------------------------

# Base combat values by grade: atk, def, hp, a_speed, a_range, p_speed, m_speed. The hero level adds a
# tenth of the base per level.
HERO_BASE = {
    3: (150, 40, 1500, 1.5, 20.0, 25.0, 3.0),
    4: (500, 80, 3200, 1.4, 21.0, 27.0, 3.0),
    5: (1500, 160, 7000, 1.3, 22.0, 30.0, 3.0),
}
# Pick weight inside a grade; gacha 0 marks the login-event heroes, which draws never give.
HEROES = [
    # id, grade, nation, hero_type, atk_type, rarity, gacha
    (10001, 3, "W", "MUGWAN", "MELEE", 10, 1),
    (10002, 3, "W", "MUGWAN", "RANGE", 10, 1),
    (10003, 3, "W", "MUNGWAN", "MAGIC", 10, 1),
    (10004, 4, "W", "MUGWAN", "MELEE", 10, 1),
    (10005, 4, "W", "MUNGWAN", "MAGIC", 8, 1),
    (10006, 5, "W", "GUNJU", "RANGE", 5, 1),
    (10101, 4, "C", "MUGWAN", "RANGE", 10, 1),
    (10102, 3, "C", "ETC", "RANGE", 10, 1),
    (10103, 3, "C", "MUNGWAN", "MAGIC", 10, 0),
    (10104, 3, "C", "MUGWAN", "MELEE", 10, 1),
    (10105, 4, "C", "MUNGWAN", "MAGIC", 8, 1),
    (10106, 5, "C", "GUNJU", "MAGIC", 5, 1),
    (10201, 3, "O", "ETC", "RANGE", 10, 1),
    (10202, 3, "O", "MUGWAN", "MELEE", 10, 1),
    (10203, 4, "O", "MUGWAN", "RANGE", 10, 1),
    (10204, 3, "O", "MUNGWAN", "MAGIC", 8, 1),
    (10205, 5, "O", "GUNJU", "MAGIC", 5, 1),
    (10206, 4, "O", "ETC", "RANGE", 10, 0),
    (10301, 3, "G", "ETC", "MELEE", 10, 1),
    (10302, 3, "G", "MUNGWAN", "MAGIC", 8, 1),
    (10303, 4, "G", "MUGWAN", "MELEE", 10, 1),
    (10304, 3, "G", "ETC", "RANGE", 10, 1),
    (10305, 4, "G", "MUNGWAN", "MAGIC", 8, 1),
    (10306, 5, "G", "GUNJU", "MELEE", 5, 1),
]

# One skill per hero: type, target type, target_count, range, cooltime, delay, value, value_lv.
# Attack skills deal (value + value_lv * skill level) times the hero's attack to every monster hit;
# soldier skills raise soldiers by, or create soldiers of, floor(value + value_lv * skill level). Soldier
# skills charge slowly: every soldier they make or raise is worth more than a free soldier, and the hero
# a player draws first should not decide how far the player gets.
SKILLS = {
    10001: ("ATTACK", "FRONT", 0, 6.0, 12, 0.3, 2.0, 0.2),
    10002: ("ATTACK", "SINGLE", 1, 3.0, 8, 0.2, 4.0, 0.4),
    10003: ("ATTACK", "CIRCLE_RANGE", 0, 3.0, 12, 0.5, 1.8, 0.2),
    10004: ("ATTACK", "VERTICAL", 0, 3.0, 12, 0.4, 2.5, 0.25),
    10005: ("ATTACK", "ALL", 0, 3.0, 20, 0.8, 1.2, 0.12),
    10006: ("SOLDIER_UP", "ALL", 0, 3.0, 90, 0.5, 1.0, 0.1),
    10101: ("ATTACK", "HORIZONTAL", 0, 3.0, 10, 0.3, 2.2, 0.22),
    10102: ("SOLDIER_NEW", "SINGLE", 2, 3.0, 60, 0.5, 1.0, 0.2),
    10103: ("SOLDIER_UP", "SINGLE", 2, 3.0, 60, 0.5, 1.0, 0.1),
    10104: ("ATTACK", "SINGLE", 1, 3.0, 8, 0.2, 4.5, 0.45),
    10105: ("ATTACK", "CIRCLE_RANGE", 0, 4.0, 14, 0.5, 2.4, 0.24),
    10106: ("ATTACK", "ALL", 0, 3.0, 18, 0.8, 2.0, 0.2),
    10201: ("ATTACK", "HORIZONTAL", 0, 2.5, 10, 0.3, 1.8, 0.18),
    10202: ("ATTACK", "FRONT", 0, 5.0, 12, 0.3, 2.2, 0.22),
    10203: ("SOLDIER_UP", "SINGLE", 3, 3.0, 70, 0.5, 1.0, 0.1),
    10204: ("SOLDIER_NEW", "SINGLE", 1, 3.0, 60, 0.5, 2.0, 0.15),
    10205: ("ATTACK", "CROSS", 0, 4.0, 14, 0.5, 3.0, 0.3),
    10206: ("ATTACK", "SINGLE", 1, 3.0, 7, 0.2, 5.0, 0.5),
    10301: ("ATTACK", "VERTICAL", 0, 2.5, 12, 0.4, 2.0, 0.2),
    10302: ("SOLDIER_NEW", "SINGLE", 3, 3.0, 80, 0.5, 1.0, 0.15),
    10303: ("ATTACK", "CROSS", 0, 3.0, 14, 0.5, 2.4, 0.24),
    10304: ("ATTACK", "CIRCLE_RANGE", 0, 2.5, 10, 0.4, 1.6, 0.16),
    10305: ("SOLDIER_UP", "SINGLE", 4, 3.0, 80, 0.5, 1.0, 0.12),
    10306: ("ATTACK", "CROSS", 0, 5.0, 15, 0.5, 3.5, 0.35),
}
# Skill-level price per level by hero grade (coins); the popup charges price_lv * n(n+1)/2.
SKILL_PRICE = {3: 2000, 4: 5000, 5: 12000}

# ---- monsters ------------------------------------------------------------------------------------------

# Kinds of normal monster: hp, atk, def, a_speed, a_range, m_speed, criRate. Episode e multiplies
# hp by HP_GROWTH ** (e - 1), atk by ATK_GROWTH ** (e - 1) and def by DEF_GROWTH ** (e - 1); in
# battle the player's level multiplies all three by 1 + lv / 10, and each pass over the 600 levels
# multiplies them again (and the monster count by one half more).
MONSTER_KINDS = {
    "grunt": (300, 15, 0, 1.5, 1.0, 1.2, 0.0),
    "runner": (180, 9, 0, 1.0, 1.0, 2.2, 0.0),
    "brute": (2800, 120, 10, 2.0, 1.2, 0.8, 0.05),
    "slinger": (260, 20, 0, 2.2, 6.0, 1.0, 0.0),
}
HP_GROWTH = 1.8
ATK_GROWTH = 1.5
DEF_GROWTH = 1.15
# Bosses 31001 ... 31005, one per episode (the last episode brings them back in pairs): hp and atk
# grow like the normal monsters', def stays low because the level factor already multiplies it.
BOSS_BASE = (32000, 150)  # hp, atk of the first boss
BOSS_DEF = {31001: 10, 31002: 12, 31003: 14, 31004: 16, 31005: 18}
BOSS_MOTION = {  # a_speed, a_range, m_speed, criRate
    31001: (2.5, 1.5, 0.7, 0.05),
    31002: (2.5, 1.5, 0.7, 0.05),
    31003: (2.8, 1.8, 0.6, 0.08),
    31004: (2.2, 1.5, 0.8, 0.08),
    31005: (2.5, 2.0, 0.7, 0.1),
}


def boss_stats(bid):
    e = bid - 31000
    a_speed, a_range, m_speed, cri = BOSS_MOTION[bid]
    return (BOSS_BASE[0] * HP_GROWTH ** (e - 1), BOSS_BASE[1] * ATK_GROWTH ** (e - 1), BOSS_DEF[bid], a_speed,
            a_range, m_speed, cri)


# ---- episodes and levels ------------------------------------------------------------------------------

EPISODE_COUNT = 6
EPISODE_LENGTH = 100  # levels per episode
DATA_LEVELS = 100     # authored data levels per episode
REPEAT_FROM = 21      # levels past the authored ones would repeat from here (a level ending in 1, so
                      # bosses stay on tenth levels); with every level authored it is never reached


# The crowd: up to level CROWD_TOP each level brings more monsters over a slowly longer span
# (SPAWN_SPAN + SPAN_PER_LEVEL * level seconds), so the monsters' hit points per second climb to meet
# the board a player can build. From there the crowd stays as it is and the span grows with the level
# factor of the monsters (1 + level / 10), less CLIMB a level: the hit points arriving per second
# rise only by CLIMB a level, slower than a board grows, so a player who falls behind catches up,
# and clear times keep rising. A boss level spreads its monsters over BOSS_SPAN times the span and
# BOSS_EXTRA more.
CROWD_TOP = 12
SPAWN_SPAN = 40.0
SPAN_PER_LEVEL = 0.8
CLIMB = 0.01
BOSS_SPAN = 1.8
BOSS_EXTRA = 15.0


def schedule_span(level):
    """Seconds over which the monsters of an ordinary level arrive."""
    top = SPAWN_SPAN + SPAN_PER_LEVEL * CROWD_TOP
    if level <= CROWD_TOP:
        return SPAWN_SPAN + SPAN_PER_LEVEL * level
    growth = (1 + level / 10) / (1 + CROWD_TOP / 10)
    return top * growth / (1 + CLIMB * (level - CROWD_TOP))


# Grunts, runners and slingers come in crowds of SWARM: many small kills pay the kill reward often, so
# a level's income (kill coins and the clear reward) outweighs the first day's login grants.
SWARM = 4


def monster_id(episode, kind):
    return 30000 + episode * 100 + list(MONSTER_KINDS).index(kind) + 1


# ---- helpers --------------------------------------------------------------------------------------------


def localized(row_id, name, desc):
    row = {"id": row_id}
    for lang in LANGS:
        row["name_" + lang] = name[lang]
    for lang in LANGS:
        row["desc_" + lang] = desc[lang]
    return row


def names_only(name):
    return {"name_" + lang: name[lang] for lang in LANGS}


def nice(x):
    """Rounds to two significant digits, the way a designer writes a number."""
    if x < 100:
        return int(round(x))
    digits = int(math.floor(math.log10(x))) - 1
    return int(round(x / 10 ** digits) * 10 ** digits)


def compose(*parts):
    """Joins text parts: with a space in Korean and English, without one in Japanese and Chinese."""
    return {lang: (" " if lang in ("kr", "en") else "").join(p[lang] for p in parts) for lang in LANGS}


# ---- tables ---------------------------------------------------------------------------------------------


def hero_rows():
    rows = []
    for hid, grade, nation, hero_type, atk_type, rarity, gacha in HEROES:
        atk, df, hp, a_speed, a_range, p_speed, m_speed = HERO_BASE[grade]
        desc = compose(texts.NATION_PHRASE[nation], texts.ROLE_PHRASE[hero_type])
        row = localized(hid, texts.HERO_NAMES[hid], desc)
        row.update(grade=grade, rarity=rarity, gacha=gacha, nation=nation, hero_type=hero_type,
                   atk_type=atk_type, atk=atk, **{"def": df}, hp=hp, cri=0, criRate=0,
                   a_speed=a_speed, a_range=a_range, p_speed=p_speed, m_speed=m_speed)
        rows.append(row)
    return rows


def skill_rows():
    grades = {h[0]: h[1] for h in HEROES}
    rows = []
    for i, (hid, (kind, target, count, rng, cool, delay, value, value_lv)) in enumerate(SKILLS.items()):
        desc_key = (kind, "ALL" if target == "ALL" and kind == "SOLDIER_UP" else
                    ("SINGLE" if kind != "ATTACK" else target))
        row = localized(20001 + i, texts.SKILL_NAMES[hid], texts.SKILL_DESC[desc_key])
        row.update(hero_id=hid, value_type="PERCENT" if kind == "ATTACK" else "NUMBER",
                   type=kind, target_type=target, target_count=count, range=rng, cooltime=cool,
                   p_speed=30.0, delay=delay, value=value, value_lv=value_lv,
                   price_lv=SKILL_PRICE[grades[hid]])
        rows.append(row)
    return rows


def soldier_rows():
    rows = []
    for i, (atk, a_speed, p_speed, reward, gems) in enumerate(SOLDIERS):
        sid = i + 1
        desc = texts.ELITE_DESC if sid == 11 else texts.SOLDIER_DESC
        row = localized(sid, texts.SOLDIER_NAMES[i], desc)
        row.update(grade=min(sid, 10), atk=atk, a_speed=a_speed, p_speed=p_speed, reward=reward,
                   jewel_price=gems)
        rows.append(row)
    return rows


def monster_rows():
    rows = []
    for e in range(1, EPISODE_COUNT + 1):
        for kind, (hp, atk, df, a_speed, a_range, m_speed, cri) in MONSTER_KINDS.items():
            name = compose(texts.MONSTER_LAND[e - 1], texts.MONSTER_KIND[kind])
            row = localized(monster_id(e, kind), name, texts.MONSTER_KIND_DESC[kind])
            row.update(type="NORMAL", grade=e, atk=nice(atk * ATK_GROWTH ** (e - 1)),
                       **{"def": int(round(df * DEF_GROWTH ** (e - 1)))},
                       hp=nice(hp * HP_GROWTH ** (e - 1)), cri=0, criRate=cri, a_speed=a_speed,
                       a_range=a_range, p_speed=0, m_speed=m_speed)
            rows.append(row)
    for bid in BOSS_DEF:
        hp, atk, df, a_speed, a_range, m_speed, cri = boss_stats(bid)
        row = localized(bid, texts.BOSS_NAMES[bid], texts.BOSS_DESC)
        row.update(type="BOSS", grade=bid - 31000, atk=nice(atk), **{"def": df}, hp=nice(hp), cri=0,
                   criRate=cri, a_speed=a_speed, a_range=a_range, p_speed=0, m_speed=m_speed)
        rows.append(row)
    return rows


def upgrade_rows():
    # id, order, value, type, value_type, inc_value, max_lv, price, price_type, inc_price.
    # The first purchase costs price - inc_price, so price is never below inc_price. The wall's three
    # come first on the page: they are what a player short of coins should see.
    spec = [
        (40001, 7, 0.0, "BATTLE", "PERCENT", 0.005, 20, 10000, "COIN", 5000),
        (40002, 8, 0.0, "BATTLE", "PERCENT", 0.005, 20, 8000, "COIN", 4000),
        (40003, 9, 0.0, "BATTLE", "PERCENT", 0.005, 20, 40000, "COIN", 20000),
        (40004, 4, 0.0, "BATTLE", "PERCENT", 0.01, 10, 100, "JEWEL", 50),
        (40005, 5, 0.0, "BATTLE", "PERCENT", 0.01, 10, 80, "JEWEL", 40),
        (40006, 6, 0.0, "BATTLE", "PERCENT", 0.01, 10, 200, "JEWEL", 100),
        (40101, 1, 0.0, "BATTLE", "PERCENT", 0.5, 200, 1500, "COIN", 750),
        (40102, 2, 0.0, "BATTLE", "PERCENT", 0.1, 200, 2000, "COIN", 1000),
        (40103, 3, 0.0, "BATTLE", "PERCENT", 0.2, 10, 20000, "COIN", 10000),
    ]
    rows = []
    for uid, order, value, utype, vtype, inc, max_lv, price, ptype, inc_price in spec:
        row = {"id": uid, **names_only(texts.UPGRADE_NAMES[uid])}
        row.update(order=order, value=value, type=utype, value_type=vtype, inc_value=inc, max_lv=max_lv,
                   price=price, price_type=ptype, inc_price=inc_price)
        rows.append(row)
    return rows


# Record steps: (values, reward type, amounts).
RECORD_STEPS = {
    50001: ([10, 50, 100, 250, 500, 1000, 2500, 5000, 10000, 25000], "JEWEL",
            [10, 20, 30, 40, 50, 60, 80, 100, 150, 200]),
    50002: ([2, 4, 6, 8, 10, 11], "JEWEL", [10, 20, 30, 50, 80, 100]),
    50003: ([1, 3, 5, 8, 12, 16, 20, 24], "CARD_RANDOM", [3, 5, 8, 10, 12, 15, 20, 30]),
    50004: ([5, 20, 50, 100, 200, 400, 700, 1000], "COIN", [5000, 20000, 50000, 100000, 200000, 400000,
                                                             700000, 1000000]),
    50005: ([1, 7, 30, 60, 100, 200], "JEWEL", [10, 30, 60, 100, 150, 300]),
    50006: ([100, 500, 1000, 2500, 5000, 10000, 25000, 50000, 100000, 250000], "COIN",
            [2000, 5000, 10000, 20000, 40000, 80000, 150000, 300000, 600000, 1200000]),
    50007: ([1, 5, 10, 25, 50, 100, 200, 400], "CARD_RANDOM", [2, 3, 5, 8, 10, 15, 20, 30]),
    50008: ([10, 50, 100, 200, 300, 400, 500, 600, 900, 1200], "JEWEL",
            [20, 40, 60, 80, 100, 120, 150, 200, 250, 300]),
}


def record_rows():
    rows, rewards = [], []
    for rid, (name, desc) in texts.RECORDS.items():
        values, rtype, amounts = RECORD_STEPS[rid]
        row = localized(rid, name, desc)
        row["max"] = len(values)
        rows.append(row)
        for seq, (value, amount) in enumerate(zip(values, amounts), start=1):
            rewards.append({"id": (rid - 50000) * 100 + 51000 + seq, "record_id": rid, "seq": seq,
                            "value": value, "reward_type": rtype, "reward_amount": amount})
    return rows, rewards


# Chest contents: id -> (gem price, reward_count, [(weight, type, min, max)]). Amount ranges exclude
# the maximum, as the draw does.
CHEST_CONTENTS = {
    60001: (0, 2, [(50, "COIN", 1000, 5001), (15, "JEWEL", 5, 21), (30, "HERO_3", 1, 4),
                   (5, "HERO_4", 1, 3)]),
    60002: (300, 3, [(20, "COIN", 10000, 30001), (10, "JEWEL", 20, 61), (40, "HERO_3", 3, 9),
                     (25, "HERO_4", 2, 6), (5, "HERO_5", 1, 4)]),
    60201: (0, 2, [(50, "COIN", 5000, 15001), (20, "JEWEL", 10, 31), (30, "HERO_3", 2, 6)]),
    60202: (0, 3, [(40, "COIN", 20000, 50001), (20, "JEWEL", 30, 61), (30, "HERO_3", 4, 9),
                   (10, "HERO_4", 2, 5)]),
    60203: (0, 3, [(30, "COIN", 50000, 150001), (20, "JEWEL", 60, 121), (25, "HERO_4", 4, 9),
                   (25, "HERO_5", 2, 5)]),
}


def chest_rows():
    rows, rewards = [], []
    next_id = 61001
    for cid, (price, count, contents) in CHEST_CONTENTS.items():
        name, desc = texts.CHESTS[cid]
        row = localized(cid, name, desc)
        row.update(value=price, reward_count=count)
        rows.append(row)
        for weight, rtype, lo, hi in contents:
            rewards.append({"id": next_id, "chest_id": cid, "weight": weight, "reward_type": rtype,
                            "reward_min": lo, "reward_max": hi})
            next_id += 1
    return rows, rewards


def time_reward_rows():
    # minutes, type (number: 1 coins, 2 gems, 3 chest), key, count
    spec = [(5, 1, 0, 2000), (10, 2, 0, 10), (20, 3, 60001, 1), (30, 1, 0, 10000), (60, 2, 0, 30),
            (120, 3, 60002, 1)]
    return [{"id": 90001 + i, "time_min": m, "time_sec": m * 60, "reward_type": t, "reward_key": k,
             "count": c, "crystal": 0} for i, (m, t, k, c) in enumerate(spec)]


def level_reward_rows():
    last_level = EPISODE_COUNT * EPISODE_LENGTH
    points = list(range(10, last_level + 1, 10))
    cycle = [("COIN", 0, 5000), ("JEWEL", 0, 30), ("CARD_RANDOM", 0, 3), ("CHEST", 60201, 1),
             ("COIN", 0, 10000)]
    rows = []
    for i, point in enumerate(points):
        scale = 1 + point // 100
        nor_type, nor_key, nor_value = cycle[i % len(cycle)]
        if nor_type in ("COIN", "JEWEL", "CARD_RANDOM"):
            nor_value *= scale
        if nor_type == "CHEST":
            nor_key = 60201 if point < 200 else 60202 if point < 400 else 60203
        if point % 100 == 0:
            vip = ("CHEST", 60203, 1)
        elif point % 50 == 0:
            vip = ("CARD", 10101, 10 * scale)
        elif i % 2 == 0:
            vip = ("JEWEL", 0, 50 * scale)
        else:
            vip = ("CHEST", 60202, 1)
        rows.append({"id": 95001 + i, "point": point, "last_point": point - 10,
                     "next_point": point + 10, "nor_reward_type": nor_type, "nor_reward_key": nor_key,
                     "nor_reward_value": nor_value, "vip_reward_type": vip[0], "vip_reward_key": vip[1],
                     "vip_reward_value": vip[2]})
    return rows


# Daily missions: grade -> [(type, count, reward type, reward count)]. Every grade offers more distinct
# types than there are grades below it, so the day's draw always finds one.
MISSIONS = {
    1: [("CARD_MERGE", 20, "COIN", 3000), ("STAGE", 3, "COIN", 3000), ("GET_COIN", 10000, "COIN", 2000),
        ("BUFF", 1, "JEWEL", 5)],
    2: [("CARD_MERGE", 50, "JEWEL", 10), ("STAGE", 5, "COIN", 6000), ("USE_COIN", 20000, "COIN", 5000),
        ("SILVER_CHEST", 1, "JEWEL", 10), ("BUFF", 2, "JEWEL", 10)],
    3: [("STAGE", 10, "JEWEL", 20), ("USE_COIN", 50000, "COIN", 10000), ("HERO_UPGRADE", 1, "JEWEL", 20),
        ("BUY_DAILY_SHOP", 1, "JEWEL", 15), ("GET_JEWEL", 20, "COIN", 10000)],
    4: [("STAGE", 20, "JEWEL", 40), ("CARD_MERGE", 200, "JEWEL", 40), ("HERO_UPGRADE", 3, "JEWEL", 30),
        ("USE_JEWEL", 100, "JEWEL", 30), ("RETURN", 1, "COIN", 20000), ("CARD_NEW", 1, "JEWEL", 30)],
}


def daily_mission_rows():
    rows = []
    next_id = 92001
    for grade, missions in MISSIONS.items():
        for mtype, count, rtype, rcount in missions:
            name = {lang: texts.MISSION_NAMES[mtype][lang].replace("{0}", f"{count:,}") for lang in LANGS}
            rows.append({"id": next_id, **names_only(name), "grade": grade, "type": mtype, "count": count,
                         "reward_type": rtype, "reward_count": rcount, "crystal": 0})
            next_id += 1
    return rows


def shop_rows():
    rows = []
    coin = [(100, 10000, 0), (500, 55000, 5000), (2000, 240000, 40000)]
    for i, (price, amount, bonus) in enumerate(coin):
        rows.append({"id": i + 1, **names_only(texts.SHOP_COIN_NAMES[i]), "price_type": "JEWEL",
                     "price": price, "reward_type": "COIN", "reward_amount": amount, "reward_key": 0,
                     "bonus_rate": round(bonus / amount, 4), "bonus": bonus, "total_amount": amount + bonus,
                     "extra": 0, "crystal": 0})
    # Cash prices in won; the store shows its own price text.
    gems = [(1200, 100, 0), (5900, 500, 50), (12000, 1000, 150), (33000, 2800, 600), (59000, 5000, 1300),
            (119000, 10000, 3000)]
    for i, (price, amount, bonus) in enumerate(gems):
        rows.append({"id": 10001 + i, **names_only(texts.SHOP_JEWEL_NAMES[i]), "price_type": "CASH",
                     "price": price, "reward_type": "JEWEL", "reward_amount": amount, "reward_key": 0,
                     "bonus_rate": round(bonus / amount, 4), "bonus": bonus, "total_amount": amount + bonus,
                     "extra": 0, "crystal": gems[i][1]})
    return rows


def daily_shop_rows():
    # weight, type, min, max (max excluded)
    spec = [(10, "COIN", 5000, 20001), (6, "JEWEL", 10, 31), (20, "CARD_3", 3, 11), (12, "CARD_4", 1, 4),
            (8, "CARD_4", 3, 7), (4, "CARD_4", 6, 11)]
    return [{"id": 93001 + i, "weight": w, "reward_type": t, "reward_min": lo, "reward_max": hi,
             "price_type": "JEWEL" if t != "COIN" else "COIN"} for i, (w, t, lo, hi) in enumerate(spec)]


def episode_rows():
    rows = []
    for e in range(1, EPISODE_COUNT + 1):
        name, desc = texts.EPISODES[e - 1]
        row = localized(80000 + e, name, desc)
        row.update(s_lv=(e - 1) * EPISODE_LENGTH + 1, max_lv=e * EPISODE_LENGTH, repeat_s_lv=REPEAT_FROM,
                   reward=0, reward_inc_rate=0)
        rows.append(row)
    return rows


def level_rows():
    """Waves of every data level, by the crowd and span of its level (above); bosses close every tenth
    level; a level ending in 5 pays gems on its first clear and a boss level pays a coin bonus."""
    rows = []
    next_id = 1
    kinds = list(MONSTER_KINDS)
    bosses = list(BOSS_DEF)
    for e in range(1, EPISODE_COUNT + 1):
        eid = 80000 + e
        for d in range(1, DATA_LEVELS + 1):
            reward = "COIN" if d % 10 == 0 else "JEWEL" if d % 10 == 5 else "NONE"
            waves = []
            level = (e - 1) * EPISODE_LENGTH + d
            crowd = min(level, CROWD_TOP)
            span = schedule_span(level)

            def spread(kind, delay, count, length):
                waves.append((kind, delay, round(length / count, 2), count))

            if d % 10 == 0:
                span = span * BOSS_SPAN + BOSS_EXTRA
                spread("grunt", 1.0, SWARM * (5 + crowd // 4), span)
                if crowd >= 12:
                    spread("slinger", 6.0, SWARM * (1 + crowd // 12), span - 6.0)
                boss_at = round(span * 0.4, 1)
                if e <= len(bosses):
                    waves.append((bosses[e - 1], boss_at, 0.0, 1))
                else:
                    # The last episode brings back the earlier tyrants, two at a time.
                    first = (d // 10 - 1) % len(bosses)
                    waves.append((bosses[first], boss_at, 0.0, 1))
                    waves.append((bosses[(first + 2) % len(bosses)], boss_at + 6.0, 0.0, 1))
            else:
                spread("grunt", 1.0, SWARM * (6 + crowd), span)
                if crowd >= 3:
                    spread("runner", 8.0, SWARM * (1 + crowd // 3), span - 8.0)
                if crowd >= 6:
                    spread("brute", 12.0, 1 + crowd // 3, span - 12.0)
                if crowd >= 12:
                    spread("slinger", 10.0, SWARM * (1 + crowd // 8), span - 10.0)
            for m, delay, interval, repeat in waves:
                mid = m if isinstance(m, int) else monster_id(e, m)
                rows.append({"id": next_id, "e_id": eid, "level": d, "m_id": mid, "delay": delay,
                             "interval": interval, "repeat": repeat, "reward_type": reward})
                next_id += 1
    return rows


def language_rows():
    return [{"id": lid, "en": t["en"], "kr": t["kr"], "jp": t["jp"], "tc": t["tc"], "sc": t["sc"]}
            for lid, t in texts.LANGUAGE.items()]


def config_rows():
    return [{"id": cid, "value": value} for cid, value in CONFIG.items()]


def build():
    records, record_rewards = record_rows()
    chests, chest_rewards = chest_rows()
    notice = localized(1, *texts.NOTICE)
    notice["coupon"] = ""
    return {
        "Hero": hero_rows(),
        "HeroSkill": skill_rows(),
        "Soldier": soldier_rows(),
        "Monster": monster_rows(),
        "Upgrade": upgrade_rows(),
        "Record": records,
        "RecordReward": record_rewards,
        "Chest": chests,
        "ChestReward": chest_rewards,
        "TimeReward": time_reward_rows(),
        "LevelReward": level_reward_rows(),
        "DailyMission": daily_mission_rows(),
        "Shop": shop_rows(),
        "DailyShop": daily_shop_rows(),
        "Notice": [notice],
        "Language": language_rows(),
        "Episode": episode_rows(),
        "Level": level_rows(),
        "Config": config_rows(),
    }


def render(doc):
    """One row per line: small diffs when a number changes, still plain JSON."""
    lines = ["{"]
    tables = list(doc.items())
    for t, (name, rows) in enumerate(tables):
        lines.append(f'  "{name}": [')
        for r, row in enumerate(rows):
            comma = "," if r + 1 < len(rows) else ""
            lines.append("    " + json.dumps(row, ensure_ascii=False, separators=(", ", ": ")) + comma)
        lines.append("  ]" + ("," if t + 1 < len(tables) else ""))
    lines.append("}")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="compare with the committed document")
    parser.add_argument("--output", type=pathlib.Path, default=OUTPUT)
    args = parser.parse_args()
    text = render(build())
    if args.check:
        current = args.output.read_text(encoding="utf-8") if args.output.exists() else ""
        if current != text:
            print(f"{args.output} is not what designgen.py writes; run it again", file=sys.stderr)
            return 1
        return 0
    args.output.write_text(text, encoding="utf-8")
    print(f"wrote {args.output} ({len(text.encode('utf-8')):,} bytes)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
