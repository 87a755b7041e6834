// The gate every ad-reward screen goes through (GameManager::ShowRewardAd forwards here once the
// common popups are registered): offline it says so and refuses, with a video it shows it and grants
// only a video watched to its end, and without a loaded video it grants the reward anyway.
//
//   GameManager::Instance()->ShowRewardAd(RewardVideoType::VICTORY, [](bool ok) { if (ok) Pay(); });
#pragma once

#include <functional>

#include "player/PlayerEnums.h"

class RewardAdGate {
public:
    static constexpr const char* MSG_NOT_WATCHED = "시청을 완료하지 않았습니다.";
    static constexpr const char* MSG_NO_AD = "시청할 수 있는 광고가 부족합니다.";

    /// `callback(true)`: grant the reward. Offline: false at once. Closed early: never called.
    static void ShowRewardAd(RewardVideoType type, std::function<void(bool)> callback);
};
