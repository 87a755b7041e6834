#!/usr/bin/env python3
"""Writes the battle's templates: bodies of every soldier, hero and monster of the design document,
projectiles, effects, episode backgrounds and the battle part of Scenes/Game.json.

Run from anywhere: python3 assets/templates/InGame/generate.py. The output is committed; edit this
script (not the JSON) and run it again when the design document gains ids.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.dirname(os.path.dirname(HERE))
DOC = json.load(open(os.path.join(ASSETS, "design", "quilmark-spec-1.json"), encoding="utf-8"))

STATES = ["Idle", "Walk", "Attack", "DIE", "STUN", "Wait", "Skill"]
FRAMES = {"idle": 2, "attack": 3, "walk": 4, "die": 3}


def write(path, obj):
    full = os.path.join(ASSETS, "templates", path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        json.dump(obj, f, ensure_ascii=False, indent=1)
        f.write("\n")


def animator(attack_len, skill_len=0.8, die_len=0.5, hit_at=0.5):
    """States Idle, Walk, Attack, DIE, STUN, Wait, Skill; one trigger per state from any state.
    The hit frame of Attack calls RealAttack, that of Skill RealSkill, once per clip."""
    states = [
        {"name": "Idle", "length": 1.0, "loop": True},
        {"name": "Walk", "length": 0.8, "loop": True},
        {"name": "Attack", "length": attack_len, "loop": False, "next": "Idle",
         "events": [{"time": hit_at, "function": "RealAttack"}]},
        {"name": "DIE", "length": die_len, "loop": False},
        {"name": "STUN", "length": 1.0, "loop": True},
        {"name": "Wait", "length": 1.0, "loop": True},
        {"name": "Skill", "length": skill_len, "loop": False, "next": "Idle",
         "events": [{"time": hit_at, "function": "RealSkill"}]},
    ]
    transitions = [{"from": "Any", "trigger": s, "to": s} for s in STATES]
    return {"component": "Animator", "states": states, "transitions": transitions, "defaultState": "Idle"}


def clip_player(body, monster):
    if monster:
        clips = [("Idle", "idle"), ("Walk", "walk"), ("Attack", "attack"), ("DIE", "die"), ("STUN", "idle"),
                 ("Wait", "idle"), ("Skill", "attack")]
    else:
        clips = [("Idle", "idle"), ("Walk", "idle"), ("Attack", "attack"), ("DIE", "idle"), ("STUN", "idle"),
                 ("Wait", "idle"), ("Skill", "attack")]
    return {"component": "SpriteClipPlayer", "body": body,
            "clips": [{"state": s, "clip": c, "frames": FRAMES[c]} for s, c in clips]}


def sprite(name, order=10):
    return {"component": "SpriteRenderer", "sprite": name, "sortingOrder": order, "pixelsPerUnit": 100}


# ---- projectiles and effects ----------------------------------------------------------------------

PROJECTILES = {"Arrow": "arrow", "Bolt": "bolt", "Bullet": "bullet", "Orb": "orb", "Fireball": "fireball",
               "Rock": "rock", "Spear": "spear"}
for name, art in PROJECTILES.items():
    write("InGame/Projectile/" + name, {"name": name, "components": [sprite("InGame/Projectile/" + art, 20)]})

EFFECT_FRAMES = {e: n for e, n in [("ingame_soldier_new", 5), ("ingame_soldier_merge", 6),
                                   ("ingame_soldier_power_up", 6), ("ingame_monster_damaged", 4),
                                   ("ingame_monster_die", 6), ("ingame_fence_attack", 4), ("monster_spawn", 5),
                                   ("boss_attack", 6), ("skill_blast", 6), ("skill_buff", 6),
                                   ("skill_debuff", 6), ("coin_pop", 4)]}


def effect_clip(effect, length, loop, finish):
    state = {"name": "Play", "length": length, "loop": loop}
    if finish:
        state["events"] = [{"time": 1.0, "function": "OnFinish"}]
    return [
        sprite("InGame/Effect/%s_0" % effect, 30),
        {"component": "Animator", "states": [state], "defaultState": "Play"},
        {"component": "SpriteClipPlayer", "body": "InGame/Effect",
         "clips": [{"state": "Play", "clip": effect, "frames": EFFECT_FRAMES[effect]}]},
    ]


# Pooled effects hand themselves back at the end of their clip; the aura loops while a tile holds it.
POOLED = {"ingame_soldier_new": 0.4, "ingame_soldier_merge": 0.5, "ingame_monster_damaged": 0.25,
          "ingame_monster_die": 0.5, "ingame_fence_attack": 0.3, "coin_pop": 0.5}
for effect, length in POOLED.items():
    write("InGame/Effect/" + effect, {"name": effect, "components": effect_clip(effect, length, False, True) +
                                      [{"component": "InGameAnimationPoolObject"}]})
write("InGame/Effect/ingame_soldier_power_up", {"name": "ingame_soldier_power_up",
                                                "components": effect_clip("ingame_soldier_power_up", 0.6, True, False) +
                                                [{"component": "PoolObject"}]})
# Hit effects of skills and shots remove themselves when their particle effect stops.
for name, effect, length in [("SkillBlast", "skill_blast", 0.6), ("SkillBuff", "skill_buff", 0.6),
                             ("ShotHit", "ingame_monster_damaged", 0.25)]:
    write("InGame/Effect/" + name, {"name": name, "components": effect_clip(effect, length, False, False) +
                                    [{"component": "ParticleEffect", "duration": length, "stopAction": "Destroy"}]})

# ---- soldiers ------------------------------------------------------------------------------------------

def soldier_weapon(sid):
    if sid <= 3:
        return "LINE", "InGame/Projectile/Arrow", 10001
    if sid <= 6:
        return "LINE", "InGame/Projectile/Bolt", 10002
    if sid <= 9:
        return "BULLET", "InGame/Projectile/Bullet", 10002
    return "LINE", "InGame/Projectile/Orb", 10003


for s in DOC["Soldier"]:
    sid = s["id"]
    key = "S_%03d" % sid
    flight, projectile, sound = soldier_weapon(sid)
    body = "InGame/Soldier/" + key
    write(body, {
        "name": key, "tag": "Soldier",
        "components": [
            sprite(body + "/idle_0"),
            animator(0.4),
            clip_player(body, False),
            {"component": "Soldier", "attackSound": sound},
            {"component": "ShootAttack", "shootType": flight, "shootPos": "Muzzle",
             "projectileTemplate": projectile, "hitTemplate": "InGame/Effect/ShotHit"},
        ],
        "children": [{"name": "Muzzle", "transform": {"position": [0, 0.9, 0.3]}}],
    })

# ---- heroes --------------------------------------------------------------------------------------------

skills = {k["hero_id"]: k for k in DOC["HeroSkill"]}
for i, h in enumerate(DOC["Hero"]):
    hid = h["id"]
    body = "InGame/Hero/%03d" % hid
    atk = h["atk_type"]
    if atk == "RANGE":
        flight, projectile = "LINE", "InGame/Projectile/Arrow"
    elif atk == "MAGIC":
        flight, projectile = "LINE", "InGame/Projectile/Orb"
    else:
        flight, projectile = "BULLET", "InGame/Projectile/Spear"
    skill = skills.get(hid, {})
    launcher = {"component": "SkillAttack", "shootPos": "Muzzle", "projectileTemplate": "", "hitTemplate": "InGame/Effect/SkillBlast"}
    if skill.get("type") == "ATTACK" and skill.get("target_type") == "SINGLE":
        launcher["projectileTemplate"] = "InGame/Projectile/Fireball"  # aimed bolts fly; areas strike at once
    if skill.get("type") in ("SOLDIER_UP", "SOLDIER_NEW"):
        launcher["hitTemplate"] = "InGame/Effect/SkillBuff"
    write(body, {
        "name": str(hid), "tag": "Hero",
        "components": [
            sprite(body + "/idle_0"),
            animator(0.5, 0.8),
            clip_player(body, False),
            {"component": "Hero", "attackSound": 10201 + i % 5, "skillSound": 10101 + i % 14},
            {"component": "ShootAttack", "shootType": flight, "shootPos": "Muzzle",
             "projectileTemplate": projectile, "hitTemplate": "InGame/Effect/ShotHit"},
            launcher,
        ],
        "children": [{"name": "Muzzle", "transform": {"position": [0, 1.1, 0.3]}}],
    })

# ---- monsters ------------------------------------------------------------------------------------------

for m in DOC["Monster"]:
    mid = m["id"]
    key = "E_%d" % mid
    body = "InGame/Enemy/" + key
    boss = m["type"] == "BOSS"
    character = {"component": "Monster_Boss_%d" % mid if boss else "Monster", "attackSound": 20001 + mid % 4,
                 "mesh": "."}
    children = []
    if boss:
        character["attackFx"] = "AttackFx"
        # Shown while it plays: the strike turns it on, its end turns it off.
        children.append({"name": "AttackFx", "active": False, "transform": {"position": [0, 0.5, -1.0]},
                         "components": effect_clip("boss_attack", 0.5, False, False) +
                                        [{"component": "ParticleEffect", "duration": 0.5, "stopAction": "Disable"}]})
    write(body, {
        "name": key, "tag": "Enemy",
        "components": [sprite(body + "/walk_0"), animator(0.6, die_len=0.3), clip_player(body, True), character],
        "children": children,
    })

# ---- backgrounds ---------------------------------------------------------------------------------------

for e in DOC["Episode"]:
    key = "E_%d" % e["id"]
    write("InGame/Background/" + key, {
        "name": key,
        "transform": {"position": [0, -0.02, 12], "rotation": [90, 0, 0]},
        "components": [{"component": "QuadRenderer", "sprite": "InGame/Background/" + key, "size": [22.5, 40],
                        "sortingOrder": -100}],
    })

# ---- the battle of the game scene (template InGame/Battle) ------------------------------------------------------------------------

COLUMNS, ROWS = 5, 3      # 15 soldier tiles: five across the portrait screen, three deep
HERO_SLOTS = 5            # the barracks' deck slots
tiles = []
for r in range(ROWS):
    for c in range(COLUMNS):
        index = r * COLUMNS + c
        tiles.append({
            "name": "Tile_%d" % index, "tag": "Tile",
            "transform": {"position": [(c - 2) * 1.6, 0, 1.2 - r * 1.5]},
            "components": [{"component": "Tile", "index": index, "onObj": "Board/Tile_%d/Guide" % index},
                           {"component": "BoxCollider", "size": [1.4, 0.2, 1.3]}],
            "children": [{"name": "Guide", "active": False, "transform": {"position": [0, 0.02, 0]},
                          "components": [{"component": "QuadRenderer", "color": "#FFE06080", "size": [1.3, 1.2],
                                          "sortingOrder": -50}]}],
        })
hero_tiles = [{
    "name": "HeroTile_%d" % i, "tag": "HeroTile",
    "transform": {"position": [(i - 2) * 1.6, 0, -3.6]},
    "components": [{"component": "HeroTile", "index": i}, {"component": "BoxCollider", "size": [1.4, 0.2, 1.4]}],
} for i in range(HERO_SLOTS)]

CAMERA = {
    "name": "BattleCamera", "tag": "MainCamera",
    "transform": {"position": [0, 20, -16], "rotation": [40, 0, 0]},
    "components": [{"component": "Camera", "fieldOfView": 42, "nearClipPlane": 0.3, "farClipPlane": 200, "depth": -1,
                    "backgroundColor": "#2A3040"},
                   {"component": "InGameCamera", "shakeAmount": 0.2, "decreaseFactor": 1}],
}

pool = lambda t, size, fixed=False: {"poolType": t, "objectTemplate": "InGame/Effect/" + t, "poolSize": size,
                                     "fixedSize": fixed}
in_game = {
    "name": "InGame",
    "components": [
        {"component": "ObjectPoolManager",
         "poolInfo": [pool("ingame_soldier_new", 4), pool("ingame_soldier_merge", 4),
                      pool("ingame_soldier_power_up", 20), pool("ingame_monster_damaged", 40),
                      pool("ingame_monster_die", 10), pool("ingame_fence_attack", 4)],
         "uiPoolInfo": [{"poolType": "monster_coin_get", "objectTemplate": "InGame/Effect/coin_pop", "poolSize": 10,
                         "fixedSize": False}]},
        {"component": "InGameManager", "enemySpawnPosZ": 35, "enemyTargetablePosZ": 25, "minEnemySpawnPosX": -4,
         "maxEnemySpawnPosX": 4, "maxEnemyPosZ": 3, "mapCenter": [0, 0, 12],
         "soldierTiles": ["Board/Tile_%d" % i for i in range(ROWS * COLUMNS)],
         "heroTiles": ["HeroTiles/HeroTile_%d" % i for i in range(HERO_SLOTS)],
         "fence": "Fence", "inGameCamera": "BattleCamera"},
        {"component": "InGameTouchManager", "mainCamera": "BattleCamera", "touchLocked": False},
    ],
    "children": [
        CAMERA,
        {"name": "Floor", "tag": "Floor", "transform": {"position": [0, -0.1, 15]},
         "components": [{"component": "BoxCollider", "size": [24, 0.2, 50]}]},
        {"name": "Board", "children": tiles},
        {"name": "HeroTiles", "children": hero_tiles},
        {"name": "Fence", "transform": {"position": [0, 0, 3]},
         "components": [{"component": "Fence", "inPosY": 0, "outPosY": -3.2,
                         "meshParts": ["Fence/Body/Wall", "Fence/Body/Tower"],
                         "shakeTweens": ["Fence/Body/Wall"], "bodyTweenPosY": "Fence/Body",
                         "destroyedFxObj": "Fence/Ruin"}],
         "children": [
             {"name": "Body",
              "components": [{"component": "STweenPositionY", "start": 0, "end": -3.2, "duration": 0.6,
                              "unscaledTime": False, "loopCount": 1}],
              "children": [
                  {"name": "Wall", "components": [sprite("InGame/Fence", 5),
                                                  {"component": "STweenPosition", "start": [0, 0, 0],
                                                   "end": [0.12, 0, 0], "duration": 0.05, "loopType": "Yoyo",
                                                   "loopCount": 2, "unscaledTime": False}]},
                  {"name": "Tower", "transform": {"position": [3.6, 0, -0.2]},
                   "components": [sprite("InGame/Tower", 6),
                                  {"component": "ShootAttack", "shootType": "LINE", "shootPos": "Fence/Body/Tower/Muzzle",
                                   "projectileTemplate": "InGame/Projectile/Bolt", "hitTemplate": "InGame/Effect/ShotHit"},
                                  {"component": "FenceTower", "shootAttack": "Fence/Body/Tower"}],
                   "children": [{"name": "Muzzle", "transform": {"position": [0, 2.0, 0]}}]},
              ]},
             {"name": "Ruin", "active": False, "components": [sprite("InGame/Fence_damaged", 5)]},
         ]},
    ],
}
write("InGame/Battle", in_game)

# The game scene holds the battle as one nested template (tests instantiate the same tree).
scene_path = os.path.join(ASSETS, "templates", "Scenes", "Game.json")
scene = json.load(open(scene_path, encoding="utf-8"))
scene["roots"] = [r for r in scene["roots"] if r.get("name") not in ("BattleCamera", "InGame")]
scene["roots"].insert(0, {"name": "InGame", "template": "InGame/Battle"})
with open(scene_path, "w", encoding="utf-8") as f:
    json.dump(scene, f, ensure_ascii=False, indent=1)
    f.write("\n")
