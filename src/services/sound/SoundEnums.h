// The sounds of the game by item name: the enumerator's name is the name of the audio item it plays.
#pragma once

#include <cstdint>

#include "base/Enum.h"

/// Music tracks; the battle picks one from the episode and whether the level is a boss level.
BASE_ENUM(SoundBGM, int32_t, bgm_01 = 0, bgm_02 = 1, bgm_03 = 2, bgm_04 = 3, bgm_05 = 4, bgm_boss = 5)

/// Interface sounds. NONE names no item and plays nothing.
BASE_ENUM(CommonFX, int32_t,
          NONE = -1,
          sfx_ui_click = 1,
          sfx_ui_tap = 2,
          sfx_ui_wave_switch = 3,
          sfx_ui_level_fail = 4,
          sfx_ui_level_clear = 5,
          sfx_ui_level_victory = 6,
          sfx_ui_hero_select = 7,
          sfx_ui_reward_get = 8,
          sfx_ui_hero_get = 9,
          sfx_ui_hero_upgrade = 10)

/// Battle sounds.
BASE_ENUM(CharacterFX, int32_t,
          sfx_user_archer_atk = 10001,
          sfx_user_crossbow_atk = 10002,
          sfx_user_magic_atk = 10003,
          sfx_user_hit = 10004,
          sfx_user_merge = 10005,
          sfx_user_spawn = 10006,
          sfx_user_tower_ballista_atk = 10007,
          sfx_user_wall_hit = 10008,
          sfx_user_skill_01 = 10101,
          sfx_user_skill_02 = 10102,
          sfx_user_skill_03 = 10103,
          sfx_user_skill_04 = 10104,
          sfx_user_skill_05 = 10105,
          sfx_user_skill_06 = 10106,
          sfx_user_skill_07 = 10107,
          sfx_user_skill_08 = 10108,
          sfx_user_skill_09 = 10109,
          sfx_user_skill_10 = 10110,
          sfx_user_skill_11 = 10111,
          sfx_user_skill_12 = 10112,
          sfx_user_skill_13 = 10113,
          sfx_user_skill_14 = 10114,
          sfx_user_hero_atk_1 = 10201,
          sfx_user_hero_atk_2 = 10202,
          sfx_user_hero_atk_3 = 10203,
          sfx_user_hero_atk_4 = 10204,
          sfx_user_hero_atk_5 = 10205,
          sfx_enemy_atk_axe = 20001,
          sfx_enemy_atk_blunt = 20002,
          sfx_enemy_atk_spear = 20003,
          sfx_enemy_atk_sword = 20004,
          sfx_enemy_hit = 20005,
          sfx_enemy_wave_start = 20006,
          sfx_enemy_destroy = 20007,
          sfx_enemy_boss_appear = 20008,
          sfx_enemy_boss_dead = 20009)
