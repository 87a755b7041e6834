// Enumerations of the battle: character states (also the names of the animation triggers), the
// projectile flights, the pooled effects and the camera shakes.
#pragma once

#include <cstdint>

#include "base/Enum.h"

/// A character in DIE, STUN, Wait or Skill takes no decisions in its per-frame step.
BASE_ENUM(CharacterState, int32_t, Idle = 0, Walk = 1, Attack = 2, DIE = 3, STUN = 4, Wait = 5, Skill = 6)

/// How a launcher's projectile reaches its target.
BASE_ENUM(ShootType, int32_t, ARC = 0, LINE = 1, BULLET = 2)

/// World effects; the enumerator's name is its pool's name.
BASE_ENUM(PoolObjectType, int32_t, NONE = 0, ingame_soldier_new = 10001, ingame_soldier_merge = 10002,
          ingame_soldier_power_up = 10003, ingame_monster_damaged = 20001, ingame_monster_die = 20002,
          ingame_fence_attack = 20003)

/// HUD objects handed out by the same pools.
BASE_ENUM(UIPoolObjectType, int32_t, NONE = 0, monster_coin_get = 101)
