// After the first clear of a reward level: shows the reward, offers to multiply it by an ad, and
// pays it when the player closes it, watches the ad, or waits 10 s. The battle sets its close
// callback (onCompleteHide) to start the next level; the popup pays but does not save.
//
//   VictoryPop::ShowPop(RewardType::COIN, 500)->SetOnCompleteHide([] { StartNextLevel(); });
#pragma once

#include <cstdint>

#include "design/DesignEnums.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UEPopup.h"

class VictoryPop : public UEPopup {
public:
    static constexpr float AUTO_WAIT_SECONDS = 10.0f;

    // ---- layout
    engine::Weak<engine::Text> adText;              // "<adMulti>배 얻기"
    engine::Weak<engine::GameObject> coinRewardObj;  // shown for a coin reward
    engine::Weak<engine::Text> coinRewardText;
    engine::Weak<engine::GameObject> jewelRewardObj;  // shown for a jewel reward
    engine::Weak<engine::Text> jewelRewardText;
    engine::Weak<engine::Image> gageImage;          // fills toward the automatic close

    // ---- state (fixed at construction, not configurable)
    const float autoWaitSeconds = AUTO_WAIT_SECONDS;
    int adMulti = 2;              // drawn at opening: 2..7 for coins, 2..5 for jewels
    float accTime = 0.0f;         // real seconds since opening
    bool cloased = false;         // the player acted or the timer ran out; stops the timer
    RewardType rewardType = RewardType::COIN;  // COIN or JEWEL
    int64_t rewardValue = 0;      // the plain reward

    /// Creates "UI/Popups/VictoryPop" and opens it; the caller sets its close callback.
    static VictoryPop* ShowPop(RewardType type, int64_t value);

    using UEPopup::Show;
    void Show(RewardType type, int64_t value);
    /// The ad button: pays adMulti times the reward after a watched ad.
    void OnClickGetAd();
    /// The close button: pays the plain reward, then closes.
    void OnClickClose() override;

    /// True once the reward has been paid (it is paid once, whatever the player presses).
    bool Paid() const { return paid_; }

    template <class V>
    void Reflect(V& v) {
        UEPopup::Reflect(v);
        v.Field("adText", adText);
        v.Field("coinRewardObj", coinRewardObj);
        v.Field("coinRewardText", coinRewardText);
        v.Field("jewelRewardObj", jewelRewardObj);
        v.Field("jewelRewardText", jewelRewardText);
        v.Field("gageImage", gageImage);
        v.Method("OnClickGetAd", [this] { OnClickGetAd(); });
        v.Method("OnClickClose", [this] { OnClickClose(); });
    }

protected:
    void Update() override;

private:
    void GetReward(int multi);

    bool paid_ = false;
};
