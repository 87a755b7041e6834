// Enumerations of the player data. The ones the design data shares (RewardType, PriceType,
// ValueType, UpgradeType, UpgradeID, RecordType, MissionType) are declared once, in
// design/DesignEnums.h, and reach every player header through this one.
#pragma once

#include <cstdint>

#include "base/Enum.h"
#include "design/DesignEnums.h"

/// Data kinds as bit flags; a save names a set of them. All (0) means every kind.
BASE_ENUM(DataType, int32_t, All = 0, User = 1, Hero = 2, SoldierInfo = 4, Upgrade = 8, Record = 16,
          LevelReward = 32, TimeReward = 64, DailyMission = 128, DailyShop = 256, PurchaseRecord = 512,
          Time = 1024)
BASE_ENUM_FLAGS(DataType)

/// The reason passed with every coin or jewel change (analytics and logs read it; it changes nothing).
BASE_ENUM(CurrencyLocation, int32_t, NONE = 0, SPAWN_SOLDIER = 1, REWARD_NEW_SOLDIER = 2, REWARD_TIME = 3,
          REWARD_BP = 4, REWARD_LOGIN = 5, REWARD_EV_LOGIN = 6, REWARD_DAILY_MISSION = 7, REWARD_REST = 8,
          REWARD_BP_LEAGUE = 9, REWARD_CHALLENGE = 10, COUPON = 11, CHEST = 12, UPGRADE = 13, HERO_LV_UP = 14,
          HERO_TIER_UP = 15, HERO_SKILL_UP = 16, BUFF = 17, KITE = 18, RECHARGE_EASY_MERGE = 19, RETURN = 20,
          NAME_CHANGE = 21, GAME_MONSTER = 22, GAME_CLEAR = 23, GAME_CONTINUE = 24, SHOP = 25, SHOP_DAILY = 26,
          SHOP_PACKAGE = 27, SHOP_STARTER = 28, SHOP_CHEST_1 = 60201, SHOP_CHEST_2 = 60202, SHOP_CHEST_3 = 60203)

/// Cash products; the enumerator's name is what a PurchaseRecord stores.
BASE_ENUM(PurchaseProductID, int32_t, none = 0, zrn_shop_jewel_1 = 10001, zrn_shop_jewel_2 = 10002,
          zrn_shop_jewel_3 = 10003, zrn_shop_jewel_4 = 10004, zrn_shop_jewel_5 = 10005, zrn_shop_jewel_6 = 10006,
          zrn_vip_pass_01 = 11001, zrn_pack_starter_01 = 12001)

/// Whether a hero sits in the deck; written by name.
BASE_ENUM(HeroState, int32_t, NONE = 0, DECK = 1)

/// The purpose of a rewarded-ad view; its enumerator name is also the analytics location.
BASE_ENUM(RewardVideoType, int32_t, NORMAL_CHEST = 0, BUFF_COIN = 1, BUFF_POWER = 2, VICTORY = 3, KITE = 4,
          CONTINUE = 5)
