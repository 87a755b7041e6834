#!/usr/bin/env python3
"""Writes the battle HUD's layouts: the overlay of the game scene (GameUI), its labels, the level
strip's marker and the kite popup. Positions are canvas units of the 720 x 1280 portrait canvas.
Run it from anywhere; it rewrites the JSON files next to it (and UI/Popups/KitePop.json)."""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
POPUPS = os.path.join(HERE, "..", "Popups")

INK = "#1E2535FF"          # dark text
WHITE = "#FFFFFFFF"
GOLD = "#FFD86AFF"
PANEL = "#FFFFFFF2"        # tint of the dark panel sprite


def rect(amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"anchorMin": list(amin), "anchorMax": list(amax or amin), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=0):
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-2 * inset, -2 * inset]}


def node(name, r=None, comps=None, children=None, active=True):
    n = {"name": name}
    if not active:
        n["active"] = False
    if r is not None:
        n["rect"] = r
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n


def image(sprite=None, color=WHITE, **kw):
    c = {"component": "Image", "color": color}
    if sprite:
        c["sprite"] = sprite
    if "raycast" not in kw:
        c["raycastTarget"] = False
    else:
        c["raycastTarget"] = kw.pop("raycast")
    c.update(kw)
    return c


def text(value="", size=28, color=WHITE, align="MiddleCenter", **kw):
    # Labels never clip vertically: the CJK faces' line height is about 1.45 times the size.
    c = {"component": "Text", "text": value, "fontSize": size, "color": color, "alignment": align,
         "verticalOverflow": "Overflow", "raycastTarget": False}
    c.update(kw)
    return c


def button(method, target=".", component="GameUI", reaction="Jelly"):
    call = {"target": target, "method": method}
    if component:
        call["component"] = component
    return {"component": "UEButton", "reactionType": reaction, "transition": "None", "onClick": [call]}


def label(name, value, r, size=24, color=WHITE, align="MiddleCenter"):
    return node(name, r, [text(value, size, color, align)])


def red_dot(pos=(-8, -8)):
    return node("RedDot", rect((1, 1), pivot=(0.5, 0.5), pos=pos, size=(26, 26)), [image("Icon/red_dot")])


def menu_button(name, icon, caption, method, y, side, dot=False, lock=False):
    """A round menu button with its caption under the icon, on the left (side 0) or right (1) edge."""
    x = 56 if side == 0 else -56
    children = [
        node("Icon", rect(pos=(0, 8), size=(58, 58)), [image(icon, preserveAspect=True)]),
        node("Caption", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 4), size=(96, 26)),
             [text(caption, 19, WHITE)]),
    ]
    if lock:
        children.append(node("Lock", stretch(), [image("UI/panel_dark", "#000000A8", type="Sliced")],
                             [node("Icon", rect(pos=(0, 6), size=(40, 40)), [image("Icon/lock")])]))
    if dot:
        children.append(red_dot())
    return node(name, rect((side, 1), pivot=(0.5, 1), pos=(x, y), size=(96, 96)),
                [image("UI/panel_dark", PANEL, type="Sliced", raycast=True), button(method)], children)


def top_bar():
    profile = node("Profile", rect((0, 0.5), pivot=(0, 0.5), pos=(14, 0), size=(84, 84)), [
        image("UI/badge", WHITE, raycast=True), button("OnClickChronicle", ".", "GameUI")], [
        node("Holder", {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [128, 128]},
             [], []),
    ])
    profile["children"][0]["transform"] = {"scale": [0.58, 0.58, 1]}
    profile["children"][0]["children"] = [node("Picture", rect(size=(128, 128)), [image("Thumb/t_10101")])]
    profile["children"].append(red_dot((-6, -6)))

    def amount(name, icon, x, method, pulse):
        return node(name, rect((1, 0.5), pivot=(1, 0.5), pos=(x, 0), size=(188, 54)), [
            image("UI/gauge_back", "#FFFFFFFF", type="Sliced"),
            {"component": "STweenScale", "duration": 0.25, "start": [1.15, 1.15, 1], "end": [1, 1, 1],
             "easingType": "BackEasginOut", "loopCount": 1},
        ], [
            node("Icon", rect((0, 0.5), pos=(8, 0), size=(50, 50)), [image(icon)]),
            # One line always: "1234.57K" may reach past the box toward the icon rather than wrap.
            node("Text", rect((0, 0.5), (1, 0.5), pos=(-4, 0), size=(-92, 44)),
                 [text("0", 26, WHITE, "MiddleRight", horizontalOverflow="Overflow")]),
            node("Plus", rect((1, 0.5), pos=(-22, 0), size=(40, 40)),
                 [image("Icon/plus", raycast=True), button(method, "TopBar", "StateUI", "Punch")]),
        ])

    return node("TopBar", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 104)), [
        image("UI/panel_dark", PANEL, type="Sliced"),
        {"component": "StateUI", "profileImage": "TopBar/Profile/Holder/Picture",
         "nameText": "TopBar/Name", "bpText": "TopBar/Power/Value",
         "coinText": "TopBar/Coin/Text", "jewelText": "TopBar/Jewel/Text",
         "coinTweenScale": "TopBar/Coin", "jewelTweenScale": "TopBar/Jewel"},
    ], [
        profile,
        label("Name", "", rect((0, 0.5), pivot=(0, 0.5), pos=(110, 17), size=(210, 36)), 27, WHITE, "MiddleLeft"),
        node("Power", rect((0, 0.5), pivot=(0, 0.5), pos=(110, -20), size=(210, 32)), [], [
            node("Icon", rect((0, 0.5), pos=(14, 0), size=(28, 28)), [image("Icon/sword")]),
            label("Caption", "전투력", rect((0, 0.5), pivot=(0, 0.5), pos=(32, 0), size=(70, 30)), 20, "#B8C2D8FF", "MiddleLeft"),
            label("Value", "0", rect((0, 0.5), pivot=(0, 0.5), pos=(98, 0), size=(112, 30)), 22, GOLD, "MiddleLeft"),
        ]),
        amount("Coin", "Icon/coin", -206, "OnClickCoinPlus", True),
        amount("Jewel", "Icon/jewel", -12, "OnClickJewelPlus", True),
    ])


def level_strip():
    return node("StageLevel", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -112), size=(700, 136)), [
        image("UI/panel_dark", "#FFFFFFB8", type="Sliced"),
        {"component": "StageLevelUI", "itemParent": "StageLevel/Items", "itemTemplate": "UI/HUD/StageLevelItem",
         "nameText": "StageLevel/Header/Name", "diffText": "StageLevel/Header/Diff"},
    ], [
        node("Header", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -6), size=(640, 38)), [], [
            label("Diff", "", rect((0.5, 0.5), pivot=(1, 0.5), pos=(-10, 0), size=(200, 36)), 26, WHITE, "MiddleRight"),
            label("Name", "", rect((0.5, 0.5), pivot=(0, 0.5), pos=(10, 0), size=(300, 36)), 26, WHITE, "MiddleLeft"),
        ]),
        node("Items", rect((0.5, 0), pivot=(0.5, 0.5), pos=(0, 48), size=(10, 10))),
    ])


def boss_bar():
    return node("BossUI", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -256), size=(560, 76)), [
        {"component": "BossUI", "rectTransform": "BossUI", "body": "BossUI/Body", "gage": "BossUI/Body/Bar/Fill",
         "nameText": "BossUI/Body/Name"},
    ], [
        node("Body", stretch(), [image("UI/panel_dark", "#FFFFFFE6", type="Sliced")], [
            node("Icon", rect((0, 0.5), pos=(40, 0), size=(60, 60)), [image("Icon/boss")]),
            label("Name", "", rect((0, 1), (1, 1), (0.5, 1), (30, -4), (-90, 34)), 24, WHITE, "MiddleLeft"),
            node("Bar", rect((0, 0), (1, 0), (0.5, 0), (30, 12), (-100, 24)), [image("UI/gauge_back", type="Sliced")], [
                node("Fill", stretch(3), [image("UI/gauge_fill_red", type="Filled", fillMethod="Horizontal",
                                                fillOrigin=0, fillAmount=1)]),
            ]),
        ]),
    ], active=False)


def buffs():
    def buff(name, icon, x, tint):
        return node(name, rect((0.5, 1), pivot=(0.5, 1), pos=(x, 0), size=(150, 54)), [
            image("UI/panel_dark", PANEL, type="Sliced", raycast=True),
            button("OnClickSkill", "Buffs", "SkillUI", "Punch"),
        ], [
            node("Icon", rect((0, 0.5), pos=(28, 0), size=(42, 42)), [image(icon)]),
            node("Mark", rect((0, 0.5), pos=(44, -12), size=(22, 22)), [image(tint)]),
            node("Time", rect((0, 0.5), (1, 0.5), pos=(24, 0), size=(-56, 40)),
                 [text("", 21, WHITE, "MiddleCenter", horizontalOverflow="Overflow")]),
        ])
    return node("Buffs", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -344), size=(480, 54)), [
        {"component": "SkillUI", "atkUpObj": "Buffs/AtkUp", "coinUpObj": "Buffs/CoinUp",
         "spawnDownObj": "Buffs/SpawnDown", "atkUpText": "Buffs/AtkUp/Time", "coinUpText": "Buffs/CoinUp/Time",
         "spawnDownText": "Buffs/SpawnDown/Time"},
    ], [
        buff("AtkUp", "Icon/sword", -160, "Icon/arrow_up"),
        buff("CoinUp", "Icon/coin", 0, "Icon/arrow_up"),
        buff("SpawnDown", "Thumb/S_001", 160, "Icon/arrow_down"),
    ])


def spawn_area():
    return node("Spawn", rect((1, 0), pivot=(0.5, 0.5), pos=(-64, 442), size=(124, 124)), [], [
        node("Ring", stretch(), [image("UI/badge", "#2A3142FF")]),
        node("Gage", stretch(2), [image("UI/badge", "#FFD040FF", type="Filled", fillMethod="Radial360",
                                        fillOrigin=2, fillClockwise=True, fillAmount=0)]),
        node("Button", stretch(10), [image("UI/badge", "#3E9E4FFF", raycast=True), button("OnClickCreateSoldier")], [
            node("Soldier", rect(pos=(0, 6), size=(84, 84)), [image("Thumb/S_001", preserveAspect=True)]),
            node("Grade", rect((0, 1), pos=(12, -12), size=(38, 38)), [image("UI/badge", "#1E2535FF")], [
                label("Text", "1", stretch(), 22, GOLD),
            ]),
        ]),
        node("Price", rect((0.5, 0), pivot=(0.5, 1), pos=(0, 6), size=(124, 38)), [
            image("UI/panel_dark", PANEL, type="Sliced")], [
            node("Icon", rect((0, 0.5), pos=(20, 0), size=(28, 28)), [image("Icon/coin")]),
            label("Text", "", rect((0, 0.5), (1, 0.5), pos=(14, 0), size=(-40, 34)), 22, WHITE),
        ]),
    ])


def kite():
    return node("Kite", rect((0, 1), (1, 1), (0.5, 1), (0, -420), (0, 110)), [
        {"component": "Animator", "unscaledTime": True, "defaultState": "Idle",
         "states": [{"name": "Idle", "length": 1.0}, {"name": "Move", "length": 14.0, "loop": False, "next": "Idle"},
                    {"name": "Hide", "length": 0.1, "loop": False, "next": "Idle"}],
         "transitions": [{"from": "Any", "trigger": "Move", "to": "Move"},
                         {"from": "Any", "trigger": "Hide", "to": "Hide"}]},
        {"component": "KIteUI", "animator": "Kite", "body": "Kite/Body"},
    ], [
        # The flight: across the field from right to left while the body is shown, bobbing as it goes.
        node("Body", rect((0, 0.5), pos=(820, 0), size=(110, 110)), [
            {"component": "STweenPositionX", "duration": 14.0, "start": 820, "end": -100, "loopCount": 1,
             "playOnStart": True, "inActiveOnComplete": True, "unscaledTime": True},
            image("Icon/kite", "#00000000", raycast=True),
            {"component": "UEButton", "reactionType": "Punch", "transition": "None",
             "onClick": [{"target": "Kite", "component": "KIteUI", "method": "OnClickKite"}]},
        ], [
            node("Picture", rect(size=(100, 100)), [
                image("Icon/kite"),
                {"component": "STweenPositionY", "duration": 0.9, "start": -8, "end": 8, "loopType": "Yoyo",
                 "loopCount": 0, "easingType": "QuadEasingInOut", "playOnStart": True, "unscaledTime": True},
            ]),
        ], active=False),
    ])


def cut_scene():
    return node("CutScene", rect((0.5, 0.5), pos=(0, 170), size=(640, 300)), [
        {"component": "CutSceneUI", "tweenScale": "CutScene", "cutImage": "CutScene/Frame/Picture",
         "nameText": "CutScene/Name", "diffText": "CutScene/Diff",
         "cutImages": ["InGame/Background/E_80001", "InGame/Background/E_80002", "InGame/Background/E_80003",
                       "InGame/Background/E_80004", "InGame/Background/E_80005", "InGame/Background/E_80006"]},
        # In, hold, out: a yoyo pass whose second half is delayed by the curve's flat middle.
        {"component": "STweenScale", "duration": 2.6, "start": [0, 0, 1], "end": [1, 1, 1], "loopCount": 1,
         "useCurve": True, "inActiveOnComplete": True, "unscaledTime": True,
         "animCurve": {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 6},
                                {"time": 0.12, "value": 1.06, "inTangent": 0, "outTangent": 0},
                                {"time": 0.18, "value": 1, "inTangent": 0, "outTangent": 0},
                                {"time": 0.85, "value": 1, "inTangent": 0, "outTangent": 0},
                                {"time": 1, "value": 0, "inTangent": -7, "outTangent": 0}]}},
        image("UI/panel_dark", "#FFFFFFF8", type="Sliced"),
    ], [
        node("Frame", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -16), size=(604, 180)),
             [{"component": "RectMask"}, image(None, "#000000FF")], [
                 node("Picture", rect(pos=(0, -150), size=(720, 1280)), [image("InGame/Background/E_80001")]),
             ]),
        label("Name", "", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 52), size=(600, 48)), 38, WHITE),
        label("Diff", "", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 14), size=(600, 36)), 28, WHITE),
    ], active=False)


def game_ui():
    y0 = -344
    right = [("Shop", "Icon/chest_special", "상점", "OnClickShop", "shop", False),
             ("Barracks", "Thumb/S_007", "병영", "OnClickBarracks", None, False),
             ("Upgrade", "Icon/arrow_up", "강화", "OnClickUpgrade", None, True),
             ("Record", "Icon/check", "기록", "OnClickRecord", "record", True)]
    left = [("Ranking", "Icon/star", "랭킹", "OnClickRanking", "ranking"),
            ("Skill", "Icon/sword", "버프", "OnClickSkill", "skill"),
            ("LoginEvent", "Icon/chest_normal", "출석", "OnClickLoginEvent", None),
            ("Quest", "Icon/coin", "퀘스트", "OnClickQuest", None)]
    menu = []
    for i, (name, icon, caption, method, dot, lock) in enumerate(right):
        menu.append(menu_button(name, icon, caption, method, y0 - i * 104, 1, dot is not None, lock))
    for i, (name, icon, caption, method, dot) in enumerate(left):
        menu.append(menu_button(name, icon, caption, method, y0 - i * 104, 0, dot is not None))
    fields = {
        "component": "GameUI", "canvasRect": ".", "characterUIParent": "CharacterUI",
        "soldierUITemplate": "UI/HUD/SoldierUI", "heroUITemplate": "UI/HUD/HeroUI",
        "coinGetUITemplate": "UI/HUD/CoinGetUI", "stateUI": "TopBar", "bossUI": "BossUI",
        "upgradeLocked": "Menu/Upgrade/Lock", "achievementLocked": "Menu/Record/Lock",
        "freeSoldierGage": "Spawn/Gage", "loginEventBtn": "Menu/LoginEvent",
        "spawnSoldierImage": "Spawn/Button/Soldier", "spawnSoldierGradeText": "Spawn/Button/Grade/Text",
        "spawnSoldierPriceText": "Spawn/Price/Text", "cutSceneUI": "CutScene",
        "shopRedDotObj": "Menu/Shop/RedDot", "recordRedDotObj": "Menu/Record/RedDot",
        "rankingRedDotObj": "Menu/Ranking/RedDot", "skillRedDotObj": "Menu/Skill/RedDot",
        "profileRedDotObj": "TopBar/Profile/RedDot",
        "barracksPage": "Pages/BarracksPage", "chroniclePage": "Pages/ChroniclePage",
        "upgradePage": "Pages/UpgradePage", "recordPage": "Pages/RecordPage", "shopPage": "Pages/ShopPage",
    }
    # The lobby pages open over the battle screen, below the popups: last among the HUD's children,
    # each keeping its own canvas order.
    pages = {"name": "Pages", "rect": stretch(), "children": [
        {"name": name, "template": "UI/Pages/" + name}
        for name in ("BarracksPage", "ChroniclePage", "UpgradePage", "RecordPage", "ShopPage")]}
    return node("HUD", stretch(), [{"component": "Canvas", "sortingOrder": 10}, fields], [
        node("CharacterUI", stretch()),
        spawn_area(),
        node("Menu", stretch(), [], menu),
        buffs(),
        kite(),
        boss_bar(),
        level_strip(),
        top_bar(),
        cut_scene(),
        pages,
    ])


def stage_level_item():
    return node("StageLevelItem", rect(size=(76, 76)), [
        {"component": "StageLevelItem", "rectTransform": ".", "body": "Body", "bodyCanvas": "Body",
         "levelText": "Body/Level", "jewelObj": "Body/Jewel", "coinObj": "Body/Coin", "bossObj": "Body/Boss",
         "tweenPosX": ".", "tweenScale": ".", "tweenAlpha": "Body", "gageImage": "Body/Gage"},
        {"component": "STweenPositionX", "duration": 0.3, "loopCount": 1},
        {"component": "STweenScale", "duration": 0.3, "loopCount": 1},
    ], [
        node("Body", stretch(), [{"component": "CanvasGroup"}, {"component": "STweenAlpha", "duration": 0.3,
                                                                "loopCount": 1}], [
            node("Back", stretch(), [image("UI/badge", "#2A3142FF")]),
            node("Gage", stretch(4), [image("UI/badge", "#4FC46AFF", type="Filled", fillMethod="Radial360",
                                            fillOrigin=2, fillClockwise=True, fillAmount=0)]),
            node("Face", stretch(9), [image("UI/badge", "#3B4560FF")]),
            node("Boss", rect(size=(52, 52)), [image("Icon/boss")], active=False),
            node("Coin", rect(size=(44, 44)), [image("Icon/coin")], active=False),
            node("Jewel", rect(size=(44, 44)), [image("Icon/jewel")], active=False),
            label("Level", "", stretch(), 28, WHITE),
        ]),
    ])


def soldier_ui():
    return node("SoldierUI", rect(size=(44, 44)), [
        {"component": "SoldierUI", "gradeText": "Badge/Grade", "rectTransform": ".",
         "additionalStar": "Badge/Star", "screenOffset": [-34, 58]},
    ], [
        node("Badge", stretch(), [image("UI/badge", "#1E2535E6")], [
            label("Grade", "", stretch(), 24, GOLD),
            node("Star", rect((1, 1), pos=(-2, -2), size=(26, 26)), [image("Icon/star")], active=False),
        ]),
    ], active=False)


def hero_ui():
    # Hero tiles stand about 119 px apart on screen: a plate of 112 px leaves a gap between
    # neighbours. Long names shrink to fit; up to eight stars share the bottom row with the level.
    stars = [node("Star%d" % i, rect((0, 0.5), pos=(6 + i * 8, 0), size=(11, 11)), [image("Icon/star")],
                  active=False) for i in range(8)]
    return node("HeroUI", rect(size=(112, 70)), [
        {"component": "HeroUI", "kingdomMarkImage": "Plate/Mark", "nameText": "Plate/Name",
         "levelText": "Plate/Level", "rectTransform": ".",
         "stars": ["Plate/Stars/Star%d" % i for i in range(8)], "skillObj": "Skill",
         "skillImage": "Skill/Picture", "skillGageObj": "SkillGage", "skillGageImage": "SkillGage/Fill",
         "screenOffset": [0, 150]},
    ], [
        node("Plate", rect((0.5, 1), pivot=(0.5, 1), pos=(0, 0), size=(112, 50)),
             [image("UI/panel_dark", "#FFFFFFE0", type="Sliced")], [
                 node("Mark", rect((0, 1), pos=(12, -13), size=(22, 22)), [image("Nation/W")]),
                 node("Name", rect((0, 1), (1, 1), (0.5, 1), (12, -2), (-28, 26)),
                      [text("", 16, WHITE, bestFit=True, minSize=10, maxSize=16, horizontalOverflow="Wrap")]),
                 label("Level", "", rect((0, 0), (0, 0), (0, 0), (5, 2), (44, 22)), 13, GOLD, "MiddleLeft"),
                 node("Stars", rect((0, 0), (0, 0), (0, 0), (44, 2), (68, 22)), [], stars),
             ]),
        node("SkillGage", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 2), size=(104, 16)),
             [image("UI/gauge_back", type="Sliced")], [
                 node("Fill", stretch(2), [image("UI/gauge_fill_blue", type="Filled", fillMethod="Horizontal",
                                                 fillOrigin=0, fillAmount=0)]),
             ], active=False),
        node("Skill", rect((0.5, 0), pivot=(0.5, 0.5), pos=(0, 0), size=(64, 64)), [
            image("UI/badge", "#FFD040FF", raycast=True),
            {"component": "UEButton", "reactionType": "Jelly", "transition": "None",
             "onClick": [{"target": ".", "component": "HeroUI", "method": "OnClickSkill"}]},
            {"component": "STweenScale", "duration": 0.6, "start": [1, 1, 1], "end": [1.12, 1.12, 1],
             "loopType": "Yoyo", "loopCount": 0, "playOnStart": True, "easingType": "QuadEasingInOut"},
        ], [
            node("Picture", stretch(6), [image("Thumb/ST_10101")]),
        ], active=False),
    ], active=False)


def coin_get_ui():
    return node("CoinGetUI", rect(size=(150, 40)), [
        {"component": "CoinGetUI", "valueText": "Value", "tweenAlpha": ".", "tweenPosY": ".",
         "rectTransform": ".", "riseHeight": 70},
        {"component": "CanvasGroup", "blocksRaycasts": False},
        {"component": "STweenAlpha", "duration": 0.8, "start": 1, "end": 0, "loopCount": 1,
         "easingType": "QuadEasingIn", "unscaledTime": False},
        {"component": "STweenPositionY", "duration": 0.8, "loopCount": 1, "unscaledTime": False},
        {"component": "PoolObject"},
    ], [
        node("Icon", rect((0, 0.5), pos=(34, 0), size=(30, 30)), [image("Icon/coin")]),
        label("Value", "", rect((0, 0.5), (1, 0.5), pos=(20, 0), size=(-56, 36)), 26, GOLD, "MiddleLeft"),
    ])


def kite_pop():
    return node("KitePop", stretch(), [
        {"component": "Canvas", "sortingOrder": 100},
        {"component": "KitePop", "darkBackground": "Dark", "popBody": "Panel", "idText": "Panel/Offer/Id/Text",
         "soldierImage": "Panel/Offer/Soldier"},
    ], [
        node("Dark", stretch(), [
            {"component": "CanvasGroup", "alpha": 0}, image(None, "#000000FF", raycast=True),
            {"component": "Button", "transition": "None",
             "onClick": [{"target": ".", "method": "OnClickDarkBackground"}]},
            {"component": "UEPopupBackground", "alphaValue": 0.8},
        ]),
        node("Panel", rect(size=(600, 640)), [{"component": "CanvasGroup"}, image(None, "#FBF3E4FF", raycast=True)], [
            node("Band", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 92)), [image(None, "#D9A441FF")], [
                node("Kite", rect((0, 0.5), pos=(60, 0), size=(76, 76)), [image("Icon/kite")]),
                label("Title", "연이 날아왔어요!", rect((0, 0.5), (1, 0.5), pos=(30, 0), size=(-120, 60)), 34, WHITE),
            ]),
            node("Close", rect((1, 1), pos=(-34, -46), size=(52, 52)), [
                image("Icon/close", raycast=True),
                {"component": "UEButton", "reactionType": "Punch", "transition": "None",
                 "onClick": [{"target": ".", "method": "OnClickClose"}]},
            ]),
            node("Offer", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -116), size=(520, 250)),
                 [image(None, "#EADBC0FF")], [
                     node("Soldier", rect(pos=(-40, 10), size=(170, 170)), [image("Thumb/S_001", preserveAspect=True)]),
                     node("Id", rect(pos=(-130, 80), size=(64, 64)), [image("UI/badge", "#1E2535FF")], [
                         label("Text", "1", stretch(), 32, GOLD),
                     ]),
                     label("Count", "x 5", rect(pos=(130, 10), size=(150, 80)), 56, "#3B2A1AFF"),
                 ]),
            label("Message", "병사 5명을 받을 수 있습니다.", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -382), size=(540, 50)),
                  30, "#3B2A1AFF"),
            node("VideoButton", rect((0.5, 0), pos=(-140, 96), size=(250, 100)), [
                image("UI/button_green", type="Sliced", raycast=True),
                {"component": "UEButton", "reactionType": "Jelly", "transition": "None",
                 "onClick": [{"target": ".", "method": "OnClickVideo"}]},
            ], [
                node("Icon", rect((0, 0.5), pos=(52, 4), size=(62, 62)), [image("Icon/ad")]),
                label("Label", "무료", rect((0, 0.5), (1, 0.5), pos=(36, 4), size=(-90, 60)), 34, WHITE),
            ]),
            node("JewelButton", rect((0.5, 0), pos=(140, 96), size=(250, 100)), [
                image("UI/button_blue", type="Sliced", raycast=True),
                {"component": "UEButton", "reactionType": "Jelly", "transition": "None",
                 "onClick": [{"target": ".", "method": "OnClickJewel"}]},
            ], [
                node("Icon", rect((0, 0.5), pos=(52, 4), size=(54, 54)), [image("Icon/jewel")]),
                label("Label", "50", rect((0, 0.5), (1, 0.5), pos=(36, 4), size=(-90, 60)), 34, WHITE),
            ]),
        ]),
    ])


def write(path, data):
    # Marked so nobody edits the output by hand: the template loader ignores the member.
    data = {"generatedBy": "assets/templates/UI/HUD/generate.py (edit it, then run it)", **data}
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    write(os.path.join(HERE, "GameUI.json"), game_ui())
    write(os.path.join(HERE, "StageLevelItem.json"), stage_level_item())
    write(os.path.join(HERE, "SoldierUI.json"), soldier_ui())
    write(os.path.join(HERE, "HeroUI.json"), hero_ui())
    write(os.path.join(HERE, "CoinGetUI.json"), coin_get_ui())
    write(os.path.join(POPUPS, "KitePop.json"), kite_pop())
