// Enumerations of the design data. The player layer uses the same ones (rewards, prices, upgrade,
// record and mission ids), so they live here, below it, and are declared once.
#pragma once

#include <cstdint>

#include "base/Enum.h"

// ---- used only by the design data -------------------------------------------------------------

BASE_ENUM(NationType, int32_t, W = 0, C = 1, O = 2, G = 3)
BASE_ENUM(HeroType, int32_t, GUNJU = 0, MUGWAN = 1, MUNGWAN = 2, ETC = 3)
BASE_ENUM(ATKType, int32_t, MELEE = 0, RANGE = 1, MAGIC = 2)
BASE_ENUM(MonsterType, int32_t, NORMAL = 0, BOSS = 1)
BASE_ENUM(SkillType, int32_t, ATTACK = 0, BUFF = 1, DEBUFF = 2, SOLDIER_UP = 3, SOLDIER_NEW = 4)
BASE_ENUM(SkillTargetType, int32_t, SINGLE = 0, ALL = 1, MULTI = 2, CIRCLE_RANGE = 3, FRONT = 4, VERTICAL = 5,
          HORIZONTAL = 6, CROSS = 7)

BASE_ENUM(ChestID, int32_t, NORMAL = 60001, SPECIAL = 60002)
BASE_ENUM(ShopChestID, int32_t, CHEST_1 = 60201, CHEST_2 = 60202, CHEST_3 = 60203)
BASE_ENUM(ShopGiftID, int32_t, GIFT_1 = 60401, GIFT_2 = 60402, GIFT_3 = 60403)
BASE_ENUM(ShopCoinID, int32_t, COIN_1 = 1, COIN_2 = 2, COIN_3 = 3)
BASE_ENUM(EpisodeID, int32_t, Episode_01 = 80001, Episode_02 = 80002, Episode_03 = 80003, Episode_04 = 80004,
          Episode_05 = 80005, Episode_06 = 80006, END = 80007)

/// Ids of the `Config` rows: the tuning constants read with GetConfigValue.
BASE_ENUM(ConfigType, int32_t,
          NORMAL_CHEST_TIME = 10001,           // seconds before the next free normal chest
          NORMAL_CHEST_COUNT = 10002,          // free normal chests per day
          ELITE_BUY_COUNT = 10011,             // elite soldier purchases per day
          MAX_SPAWN_VALUE = 10021,             // cap of the spawn counter in the spawn price
          MAX_MONSTER_SKILL = 10022,           // cap of the kill counter in the monster reward
          SPAWN_PRICE_RATE = 10023,            // spawn price growth per spawn counted
          SPAWN_UP_PRICE_RATE = 10024,         // spawn price factor per spawn grade
          LEVEL_CLEAR_REWARD_RATE = 10025,     // level-clear coins growth
          MONSTER_REWARD_RATE = 10026,         // monster coins growth
          SKILL_PRICE_HALF_SPAWN = 10031,      // jewel price of the half-price buff
          SKILL_DOUBLE_ATK_DURATION = 10032,   // seconds of the double-attack buff
          SKILL_DOUBLE_COIN_DURATION = 10033,  // seconds of the double-coin buff
          SKILL_HALF_DURATION = 10034)         // seconds of the half-price buff

// ---- shared with the player data ----------------------------------------------------------------

BASE_ENUM(RewardType, int32_t, NONE = 0, COIN = 1, JEWEL = 2, CHEST = 3, HERO = 1000, HERO_3 = 1001, HERO_4 = 1002,
          HERO_5 = 1003, CARD = 2000, CARD_3 = 2001, CARD_4 = 2002, CARD_5 = 2003, CARD_RANDOM = 2100,
          SOLDIER = 2200)
BASE_ENUM(PriceType, int32_t, COIN = 0, JEWEL = 1, CASH = 2, FREE = 3)
BASE_ENUM(ValueType, int32_t, NUMBER = 0, TIME = 1, PERCENT = 2)
BASE_ENUM(UpgradeType, int32_t, BATTLE = 0, HERO = 1)
BASE_ENUM(UpgradeID, int32_t, SOLDIER_MERGE_PLUS_1_COIN = 40001, SOLDIER_CREATE_PLUS_1_COIN = 40002,
          ELITE_SOLDIER_RATE_COIN = 40003, SOLDIER_MERGE_PLUS_1_JEWEL = 40004, SOLDIER_CREATE_PLUS_1_JEWEL = 40005,
          ELITE_SOLDIER_RATE_JEWEL = 40006, FENCE_HP_UP_COIN = 40101, FENCE_ATK_UP_COIN = 40102,
          FENCE_RANGE_UP_COIN = 40103)
BASE_ENUM(RecordType, int32_t, SOLDIER_MERGE = 50001, SOLDIER_NEW = 50002, HERO_NEW = 50003, HERO_UP = 50004,
          DAILY_MISSION = 50005, MONSTER = 50006, BOSS = 50007, LEVEL = 50008)
BASE_ENUM(MissionType, int32_t, CARD_NEW = 0, CARD_MERGE = 1, BUFF = 2, SILVER_CHEST = 3, GET_COIN = 4,
          USE_COIN = 5, GET_JEWEL = 6, USE_JEWEL = 7, GET_STONE = 8, USE_STONE = 9, RETURN = 10, STAGE = 11,
          BUY_DAILY_SHOP = 12, PLAY_DUNGEON = 13, HERO_UPGRADE = 14)
