/*
 * Lets the player choose, after a defeat, between restarting the level and continuing it for an ad
 * or for jewels. ShowPop instantiates the popup and Show sets which ways to continue are offered;
 * with no choice made, Update restarts the level when the time is up. Two flags keep these apart:
 * cloased stops the countdown, and showing makes the buttons ignore taps.
 */
#include "screens/battle/DefeatPop.h"

#include <string>

#include "base/Format.h"
#include "battle/InGameManager.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "player/DataManager.h"
#include "player/GameManager.h"
#include "screens/battle/PopSound.h"
#include "ui/LocalizedText.h"

ENGINE_REGISTER_COMPONENT(DefeatPop);

DefeatPop* DefeatPop::ShowPop(bool showAdContinue, bool showJewelContinue) {
    auto* pop = GetInstantiateComponent<DefeatPop>("UI/Popups/DefeatPop");
    if (pop != nullptr) pop->Show(showAdContinue, showJewelContinue);
    return pop;
}

void DefeatPop::Show(bool showAdContinue, bool showJewelContinue) {
    UEPopup::Show(DEFAULT_TWEEN_DURATION, true);
    if (adContinueBtn) adContinueBtn->SetActive(showAdContinue);
    if (jewelContinueBtn) jewelContinueBtn->SetActive(showJewelContinue);
    if (priceText) SetLocalizedText(*priceText, base::FormatN0(continueJewelPrice));
    if (gageImage) gageImage->SetFillAmount(0.0f);
}

void DefeatPop::ReStartLevel() {
    if (InGameManager* game = InGameManager::Instance()) game->ReStartLevel();
}

void DefeatPop::ContinueLevel() {
    if (InGameManager* game = InGameManager::Instance()) game->ContinueLevel();
}

void DefeatPop::Update() {
    UEPopup::Update();
    if (cloased) return;
    accTime += engine::Time::unscaledDeltaTime();
    // The gauge shows the share of the wait that has passed: with autoWaitSeconds at 10, 2.5
    // seconds fill it to 0.25.
    if (gageImage) gageImage->SetFillAmount(accTime / autoWaitSeconds);
    if (accTime >= autoWaitSeconds) {
        ReStartLevel();
        cloased = true;
        Hide(DEFAULT_TWEEN_DURATION, true);
    }
}

// Every button answers only while the popup is open: a second tap during the closing animation
// would restart twice, or continue twice and take the jewels twice.
void DefeatPop::OnClickBeforeLevel() {
    if (!showing) return;
    PopSound::Click();
    cloased = true;
    ReStartLevel();
    Hide(DEFAULT_TWEEN_DURATION, true);
}

void DefeatPop::OnClickContinueAd() {
    if (!showing) return;
    PopSound::Click();
    // Stops the countdown while the ad plays, otherwise Update could restart the level behind it.
    cloased = true;
    GameManager* gm = GameManager::Required("DefeatPop::OnClickContinueAd");
    if (gm == nullptr) return;
    // The result may arrive after the popup is gone; the weak reference lets the callback notice
    // and do nothing.
    engine::Weak<DefeatPop> self = this;
    gm->ShowRewardAd(RewardVideoType::CONTINUE, [self](bool ok) {
        if (!self || !self->showing) return;
        if (!ok) {
            self->cloased = false;  // the countdown runs on from where it stopped
            return;
        }
        ContinueLevel();
        self->Hide(DEFAULT_TWEEN_DURATION, true);
    });
}

void DefeatPop::OnClickContinueJewel() {
    if (!showing) return;
    PopSound::Click();
    DataManager* dm = DataManager::Required("DefeatPop::OnClickContinueJewel");
    // Too few jewels change nothing: the popup stays open and the countdown runs on. A balance
    // equal to the price is enough.
    if (dm == nullptr || dm->Jewel() < continueJewelPrice) return;
    dm->UseJewel(continueJewelPrice, CurrencyLocation::GAME_CLEAR);
    ContinueLevel();
    cloased = true;
    Hide(DEFAULT_TWEEN_DURATION, true);
}
