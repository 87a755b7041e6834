// One entry of a reward list: what reward lists and the rewards popup pass around (never stored).
#pragma once

#include <cstdint>

#include "player/PlayerEnums.h"

struct RewardData {
    RewardType reward_type = RewardType::NONE;
    int32_t reward_key = 0;  // hero id, soldier level or chest id as the type requires, else 0
    int64_t count = 0;
    bool isNew = false;    // the hero was newly obtained
    bool isPiece = false;  // hero cards rather than the hero

    RewardData() = default;
    RewardData(RewardType type, int32_t key, int64_t amount, bool isNewHero, bool piece)
        : reward_type(type), reward_key(key), count(amount), isNew(isNewHero), isPiece(piece) {}

    friend bool operator==(const RewardData&, const RewardData&) = default;
};
