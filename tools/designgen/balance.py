#!/usr/bin/env python3
"""A rough model of a player who never pays, run over the generated design data.

It plays every level with the game's formulas (spawn price, rewards, monster growth by level and
difficulty, the damage rule, the wall and its tower) on a simplified battlefield: monsters walk
straight down the field, every soldier and hero shoots the nearest monster in reach, projectiles
arrive at once, the player merges at once and buys whenever coins and a tile allow. It is a
design aid, not the battle: it tells whether the curve holds, not what a real player feels.

    python3 tools/designgen/balance.py [--levels 1200] [--every 50]
"""

import argparse
import math
import random
import sys

sys.dont_write_bytecode = True

import designgen  # noqa: E402

# Battlefield of the battle scene (distances along the depth of the field).
SPAWN_Z = 35.0
TARGETABLE_Z = 25.0
FENCE_Z = 3.0
TOWER_REACH_Z = FENCE_Z  # the tower stands on the wall
SOLDIER_TILES = 12       # assumed board size
HERO_TILES = 3           # assumed hero slots
STEP = 0.1


class Data:
    def __init__(self, doc):
        self.doc = doc
        self.config = {r["id"]: r["value"] for r in doc["Config"]}
        self.soldiers = {r["id"]: r for r in doc["Soldier"]}
        self.monsters = {r["id"]: r for r in doc["Monster"]}
        self.heroes = {r["id"]: r for r in doc["Hero"]}
        self.skills = {r["hero_id"]: r for r in doc["HeroSkill"]}
        self.episodes = doc["Episode"]
        self.max_level = max(e["max_lv"] for e in self.episodes)
        self.levels = {}
        for r in doc["Level"]:
            self.levels.setdefault((r["e_id"], r["level"]), []).append(r)
        self.upgrades = {r["id"]: r for r in doc["Upgrade"]}

    def cfg(self, cid):
        return self.config.get(cid, 0.0)

    def episode_of(self, level):
        lv = level % self.max_level or self.max_level
        for e in self.episodes:
            if e["s_lv"] <= lv <= e["max_lv"]:
                return e
        return self.episodes[0]

    def data_level(self, episode, level):
        if level > self.max_level:
            level = level % self.max_level or self.max_level
        d = level - episode["s_lv"] + 1
        last = max(lv for (e, lv) in self.levels if e == episode["id"])
        if d <= last:
            return d
        r = episode["repeat_s_lv"]
        return r + (d - 1) % (last - r + 1)


class Player:
    def __init__(self, data, rng):
        self.data = data
        self.rng = rng
        self.coin = 0
        self.jewel = 0
        self.spawn = 0
        self.kill = 0
        self.board = []          # soldier ids
        self.heroes = {}         # hero id -> level, heroes on the hero tiles
        self.so_max = 1
        self.upgrades = {uid: 0 for uid in data.upgrades}
        self.best = 0
        self.cards = {}          # hero id -> cards
        self.tier = {}           # hero id -> tier steps taken
        # The first game starts with a chosen hero of grade 3.
        self.heroes[10002] = 1

    # ---- economy formulas
    def spawn_price(self, grade):
        s = min(self.data.cfg(10021), self.spawn)
        base = math.trunc((self.data.cfg(10024) * grade + 1) * (math.trunc(self.data.cfg(10023) * s * 10) + 10))
        return base * 2 ** grade

    def monster_reward(self):
        k = min(self.data.cfg(10022), self.kill)
        return math.trunc(self.rng.uniform(0.9, 1.2) * (self.data.cfg(10026) * (k / 100) + 100))

    def clear_reward(self, level):
        return math.trunc(self.rng.uniform(0.9, 1.2) * (self.data.cfg(10025) * level * (level + 1) + 1000))

    def upgrade_value(self, uid):
        u = self.data.upgrades[uid]
        return u["value"] + u["inc_value"] * self.upgrades[uid]

    def upgrade_cost(self, uid):
        u = self.data.upgrades[uid]
        return u["price"] + u["inc_price"] * (self.upgrades[uid] - 1)

    def fence_hp(self):
        return math.trunc(self.upgrade_value(40101) * 1000) + 1000

    def fence_atk(self):
        return math.trunc(self.upgrade_value(40102) * 1000) + 1000

    def fence_range(self):
        return math.trunc(self.upgrade_value(40103) * 5) + 8

    def hero_atk(self, hid):
        base = self.data.heroes[hid]["atk"]
        return base + math.trunc(base / 10 * self.heroes[hid])

    def max_level(self, hid):
        return self.tier.get(hid, 0) * 30 + 30

    def hero_cost(self, hid):
        lv = self.heroes[hid]
        grade = self.data.heroes[hid]["grade"]
        k = 5096 if grade == 5 else 2048 if grade == 4 else 1024
        return lv * (lv + 1) * k * (self.tier.get(hid, 0) + 1)

    def gather(self, level):
        """What a level brings besides coins, on average: gems (first-clear gems, level rewards,
        records) and hero cards (free chests, records, level rewards, the daily shop), then tier steps
        for heroes at their level cap."""
        self.jewel += 8 + level // 60
        for hid in self.heroes:
            self.cards[hid] = self.cards.get(hid, 0) + 0.5
            pow_ = self.tier.get(hid, 0)
            grade = self.data.heroes[hid]["grade"]
            k = 4000 if grade == 5 else 2000 if grade == 4 else 1000
            need, price = pow_ * 50 + 50, k + k * pow_
            if (pow_ < 3 and self.heroes[hid] >= self.max_level(hid) and self.cards[hid] >= need
                    and self.jewel >= price):
                self.cards[hid] -= need
                self.jewel -= price
                self.tier[hid] = pow_ + 1

    # ---- board
    def merge(self):
        merged = True
        while merged:
            merged = False
            for grade in range(1, 10):
                same = [i for i, s in enumerate(self.board) if s == grade]
                if len(same) >= 2:
                    for i in sorted(same[:2], reverse=True):
                        del self.board[i]
                    nxt = grade + 1
                    if nxt == 10 and self.rng.random() < self.upgrade_value(40003) + self.upgrade_value(40006):
                        nxt = 11
                    self.board.append(nxt)
                    self.so_max = max(self.so_max, nxt)
                    merged = True
                    break
            tops = [i for i, s in enumerate(self.board) if s >= 10]
            # Two top soldiers become a hero while a hero tile is free, or when the board is full and
            # nothing else can merge (a duplicate hero then turns into cards).
            if len(tops) >= 2 and (len(self.heroes) < HERO_TILES or len(self.board) >= SOLDIER_TILES):
                for i in sorted(tops[:2], reverse=True):
                    del self.board[i]
                self.draw_hero()
                merged = True

    def draw_hero(self):
        roll = self.rng.randrange(500)
        grade = 3 if roll < 400 else 4 if roll < 498 else 5
        pool = [h for h in self.data.heroes.values() if h["grade"] == grade and h["gacha"] == 1]
        hid = self.rng.choice(pool)["id"]
        if hid in self.heroes:
            self.cards[hid] = self.cards.get(hid, 0) + 5
        elif len(self.heroes) < HERO_TILES:
            self.heroes[hid] = 1
        else:
            # A new hero replaces the weakest one on the tiles when it hits harder at once.
            weakest = min(self.heroes, key=self.hero_atk)
            if self.data.heroes[hid]["atk"] * 1.1 > self.hero_atk(weakest):
                del self.heroes[weakest]
                self.heroes[hid] = 1

    def buy(self):
        """Buys soldiers while coins and a tile allow; the spawn grade follows the best soldier made."""
        spawn_id = max(1, self.so_max - 3)
        while len(self.board) < SOLDIER_TILES:
            grade = spawn_id
            while grade > 1 and self.spawn_price(grade) > self.coin:
                grade -= 1
            price = self.spawn_price(grade)
            if price > self.coin:
                return
            self.coin -= price
            self.spawn += grade * (grade + 1) // 2
            self.board.append(grade)
            self.merge()

    def invest(self):
        """Between levels: the cheapest of a hero level and a wall upgrade, while coins last."""
        while True:
            options = []
            for hid, lv in self.heroes.items():
                if lv < self.max_level(hid):
                    options.append((self.hero_cost(hid), "hero", hid))
            if self.so_max >= 10:
                for uid in (40101, 40102, 40103, 40001, 40002, 40003):
                    u = self.data.upgrades[uid]
                    if self.upgrades[uid] < u["max_lv"]:
                        options.append((self.upgrade_cost(uid), "up", uid))
            if not options:
                return
            cost, kind, key = min(options)
            # Keep most coins for soldiers while the board still grows.
            if cost > self.coin * (0.5 if self.so_max < 10 else 0.9):
                return
            self.coin -= cost
            if kind == "hero":
                self.heroes[key] += 1
            else:
                self.upgrades[key] += 1

    # ---- one level
    def play(self, level):
        data = self.data
        episode = data.episode_of(level)
        rows = data.levels[(episode["id"], data.data_level(episode, level))]
        diff = math.ceil(level / data.max_level)
        schedule = []
        for r in rows:
            count = math.trunc(((diff - 1) * 0.5 + 1) * r["repeat"])
            for i in range(count):
                schedule.append((r["delay"] + r["interval"] * i, r["m_id"]))
        schedule.sort()
        alive = []  # [z, hp, meta, attack timer]
        fence = self.fence_hp()
        t = 0.0
        next_free = 10.0
        tower_timer = 0.0
        shooters = [[0.0, s] for s in self.board]
        hero_timers = {h: [0.0, 0.0] for h in self.heroes}  # attack timer, skill charge
        spawned = killed = 0
        continued = False

        def grow(value):
            return (value + math.trunc(value / 10 * level)) * diff

        def hit(m, damage):
            df = grow(m[2]["def"])
            dealt = math.trunc(max(math.ceil(damage / 100), damage - df))
            m[1] -= dealt

        while killed < len(schedule):
            if t > 240:
                return False, killed, len(schedule)
            while spawned < len(schedule) and schedule[spawned][0] <= t:
                meta = data.monsters[schedule[spawned][1]]
                alive.append([SPAWN_Z, grow(meta["hp"]), meta, 0.0])
                spawned += 1
            # the player: free soldier, purchases, merges
            if t >= next_free and len(self.board) < SOLDIER_TILES:
                self.board.append(1)
                self.merge()
                next_free = t + 10.0
            if int(t * 10) % 20 == 0:
                self.buy()
                shooters = [[0.0, s] for s in self.board]
                for h in self.heroes:
                    hero_timers.setdefault(h, [0.0, 0.0])
            targets = sorted((m for m in alive if m[0] < TARGETABLE_Z), key=lambda m: m[0])
            # soldiers
            for sh in shooters:
                sh[0] -= STEP
                if sh[0] <= 0 and targets:
                    meta = data.soldiers[sh[1]]
                    hit(targets[0], meta["atk"])
                    sh[0] = meta["a_speed"]
            # heroes: attack and skill (skills modelled as their damage on the nearest few)
            for hid, timers in hero_timers.items():
                if hid not in self.heroes:
                    continue
                meta = data.heroes[hid]
                timers[0] -= STEP
                timers[1] += STEP
                if timers[0] <= 0 and targets:
                    hit(targets[0], self.hero_atk(hid))
                    timers[0] = meta["a_speed"]
                skill = data.skills[hid]
                if timers[1] >= skill["cooltime"] and targets:
                    timers[1] = 0.0
                    if skill["type"] == "ATTACK":
                        reach = len(targets) if skill["target_type"] == "ALL" else (
                            1 if skill["target_type"] == "SINGLE" else 3)
                        for m in targets[:reach]:
                            hit(m, math.trunc(skill["value"] * self.hero_atk(hid)))
                    elif skill["type"] == "SOLDIER_UP":
                        step = math.floor(skill["value"] + skill["value_lv"])
                        picks = [i for i, s in enumerate(self.board) if s < 10]
                        if skill["target_type"] != "ALL":
                            picks = picks[:skill["target_count"]]
                        for i in picks:
                            self.board[i] = min(10, self.board[i] + step)
                        self.merge()
                    else:
                        for _ in range(skill["target_count"]):
                            if len(self.board) < SOLDIER_TILES:
                                self.board.append(math.floor(skill["value"] + skill["value_lv"]))
                        self.merge()
            # tower
            tower_timer -= STEP
            near = [m for m in alive if m[0] - TOWER_REACH_Z < self.fence_range()]
            if tower_timer <= 0 and near:
                hit(min(near, key=lambda m: m[0]), self.fence_atk())
                tower_timer = 2.0
            # deaths and pay
            for m in [m for m in alive if m[1] <= 0]:
                alive.remove(m)
                killed += 1
                self.kill += 1
                self.coin += self.monster_reward()
            # monsters walk and strike the wall
            for m in alive:
                meta = m[2]
                if meta["a_range"] > abs(m[0] - FENCE_Z):
                    m[3] -= STEP
                    if m[3] <= 0:
                        fence -= grow(meta["atk"])
                        m[3] = meta["a_speed"]
                else:
                    m[0] -= meta["m_speed"] * STEP
            if fence <= 0:
                if continued:
                    return False, killed, len(schedule)
                # The first defeat of a level offers a continue for a video: the wall comes back and
                # the field stays as it is.
                continued = True
                fence = self.fence_hp()
            t += STEP
        self.coin += self.clear_reward(level)
        return True, killed, len(schedule)


def run(levels, every, seed=7, quiet=False):
    data = Data(designgen.build())
    player = Player(data, random.Random(seed))
    level = 1
    attempts = 0
    total_attempts = 0
    rows = []
    walls = 0
    fails = {}
    while level <= levels:
        ok, killed, count = player.play(level)
        attempts += 1
        total_attempts += 1
        if ok:
            if level % every == 0 or level in (1, 10):
                best_soldier = max(player.board) if player.board else 0
                hero_atk = max((player.hero_atk(h) for h in player.heroes), default=0)
                rows.append((level, total_attempts, attempts, count, best_soldier, hero_atk, player.coin))
            player.best = max(player.best, level)
            player.gather(level)
            level += 1
            attempts = 0
            player.invest()
            continue
        # A lost level is replayed (one level back after a boss) with the coins of its kills.
        fails[level] = fails.get(level, 0) + 1
        if fails[level] > 30:
            walls = level
            break
        if level % 10 == 0 and level > 1:
            level -= 1
        player.invest()
    if not quiet:
        print(f"{'level':>6} {'plays':>6} {'tries':>5} {'foes':>5} {'soldier':>7} {'hero atk':>9} {'coins':>12}")
        for r in rows:
            print(f"{r[0]:>6} {r[1]:>6} {r[2]:>5} {r[3]:>5} {r[4]:>7} {r[5]:>9} {r[6]:>12,}")
        if walls:
            print(f"stuck at level {walls} after 30 tries")
    return rows, walls


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--levels", type=int, default=1200)
    parser.add_argument("--every", type=int, default=50)
    parser.add_argument("--seed", type=int, default=7)
    args = parser.parse_args()
    run(args.levels, args.every, args.seed)


if __name__ == "__main__":
    main()
