/*
 * Lets three endings compete for one reward: the close button, a watched ad and the countdown in
 * Update. Show stores the reward and draws the multiplier, and each ending passes its factor to
 * GetReward, where paid_ lets only the first one pay. The separate cloased flag only stops the
 * countdown, so it can be set before anything has been paid.
 */
#include "screens/battle/VictoryPop.h"

#include <string>

#include "base/Format.h"
#include "engine/platform/Random.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "player/DataManager.h"
#include "player/GameManager.h"
#include "screens/battle/PopSound.h"
#include "ui/LocalizedText.h"

ENGINE_REGISTER_COMPONENT(VictoryPop);

VictoryPop* VictoryPop::ShowPop(RewardType type, int64_t value) {
    auto* pop = GetInstantiateComponent<VictoryPop>("UI/Popups/VictoryPop");
    if (pop != nullptr) pop->Show(type, value);
    return pop;
}

void VictoryPop::Show(RewardType type, int64_t value) {
    UEPopup::Show(DEFAULT_TWEEN_DURATION, true);
    rewardType = type;
    rewardValue = value;
    // Integer ranges exclude their upper end: 2..7 for coins, 2..5 for jewels.
    adMulti = type == RewardType::COIN ? engine::Random::Range(2, 8) : engine::Random::Range(2, 6);
    if (adText) SetLocalizedText(*adText, std::to_string(adMulti) + "배 얻기");
    if (coinRewardObj) coinRewardObj->SetActive(type == RewardType::COIN);
    if (jewelRewardObj) jewelRewardObj->SetActive(type == RewardType::JEWEL);
    const std::string amount = base::FormatN0(value);
    if (coinRewardText) SetLocalizedText(*coinRewardText, amount);
    if (jewelRewardText) SetLocalizedText(*jewelRewardText, amount);
    if (gageImage) gageImage->SetFillAmount(0.0f);
}

void VictoryPop::Update() {
    UEPopup::Update();
    if (cloased) return;
    // Unscaled time keeps the countdown going even while the game's time scale is 0.
    accTime += engine::Time::unscaledDeltaTime();
    if (gageImage) gageImage->SetFillAmount(accTime / autoWaitSeconds);
    if (accTime >= autoWaitSeconds) {
        // Paying comes before Hide, so a close callback that starts the next level finds the
        // reward already added.
        GetReward(1);
        cloased = true;
        Hide(DEFAULT_TWEEN_DURATION, true);
    }
}

void VictoryPop::GetReward(int multi) {
    // One payment per victory: a close pressed while the popup is already closing after an ad
    // or the timer must not pay a second time.
    if (paid_) return;
    DataManager* dm = DataManager::Required("VictoryPop::GetReward");
    if (dm == nullptr) return;
    // Set only once the data manager is found, so a call that could not pay does not use up the
    // reward.
    paid_ = true;
    // The factor is widened first so the product is computed in 64 bits: 7 x 500 adds 3500.
    const int64_t amount = static_cast<int64_t>(multi) * rewardValue;
    if (rewardType == RewardType::JEWEL) {
        dm->AddJewel(amount, CurrencyLocation::GAME_CLEAR);
    } else {
        dm->AddCoin(amount, CurrencyLocation::GAME_CLEAR);
    }
}

void VictoryPop::OnClickGetAd() {
    if (!showing || paid_) return;
    PopSound::Click();
    // Stops the countdown before the ad starts. Otherwise it could run out during the video and
    // pay the plain reward, and paid_ would then block the multiplied one.
    cloased = true;
    GameManager* gm = GameManager::Required("VictoryPop::OnClickGetAd");
    if (gm == nullptr) return;
    engine::Weak<VictoryPop> self = this;
    gm->ShowRewardAd(RewardVideoType::VICTORY, [self](bool ok) {
        if (!ok || !self) return;  // refused: the popup waits, its timer stopped, for the close button
        self->GetReward(self->adMulti);
        self->Hide(DEFAULT_TWEEN_DURATION, true);
    });
}

void VictoryPop::OnClickClose() {
    if (!showing) return;
    GetReward(1);
    cloased = true;
    UEPopup::OnClickClose();
}
