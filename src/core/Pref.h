// Keys of the preference store; the stored key text is the member's name ("GUEST_ID").
#pragma once

#include "base/Enum.h"

// Identifies the stored settings that Preference reads and writes. Because KeyOf turns a member
// into its name, renaming one cuts it off from values already stored, while its number never
// reaches the store. The enum carries no value type: the overload used decides the slot, so a key
// saved only as an int and read as a float gives the default.
BASE_ENUM(Pref, int,
          BGM = 0,
          SFX = 1,
          KEEP_SCREEN_ON = 2,
          NOTIFICATION = 3,
          LANGUAGE = 4,
          GUEST_ID = 5,
          SPEC_VERSION = 6,
          SPEC_DATA = 7,
          DATA_USER = 8,
          DATA_TIME = 9,
          DATA_HERO = 10,
          DATA_SOLDIER = 11,  // reserved
          DATA_UPGRADE = 12,
          DATA_RECORD = 13,
          DATA_LVREWARD = 14,
          DATA_TIME_REWARD = 15,
          DATA_DAILY_MISSION = 16,
          DATA_DAILY_SHOP = 17,
          DATA_PURCHASE_RECORD = 18,
          DATA_SOLDIER_INFO = 19,
          DATA_EPISODE = 20,  // reserved
          NOMORE_MERGE_INFO = 21,
          CONTENTS_RANKING = 22,
          CONTENTS_SKILL = 23,
          NO_SHOW_FELLOWSHIP_INFO = 24,  // reserved from here to FAIL_STAGE
          OPEN_SILVER = 25,
          INTRO = 26,
          NEED_BUFF_GUIDE = 27,
          NEED_MERGE_GUIDE = 28,
          NEED_CHANGE_GUIDE = 29,
          SHOP_TAB = 30,
          HERO_TAB = 31,
          UPGRADE_TAB = 32,
          RECORD_TAB = 33,
          DUNGEON_TAB = 34,
          REVIEW = 35,
          AUTO_CREATE = 36,
          AUTO_MERGE = 37,
          FAIL_STAGE = 38,
          FPS = 39)
