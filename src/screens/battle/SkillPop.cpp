/*
 * Shows and starts the buffs from the seconds held in TimeData, which the popup reads again on
 * each Update instead of keeping timers of its own. A click writes the configured duration into
 * that data, at once for the jewel purchase or from the ad's callback for the other two, then
 * saves and refreshes the game UI. The next UpdateTimers sees the new value and swaps the active
 * button for its greyed twin. This code only sets and reads the seconds; it does not count them
 * down.
 */
#include "screens/battle/SkillPop.h"

#include <cstdint>
#include <string>

#include "base/Format.h"
#include "core/Preference.h"
#include "design/LanguageManager.h"
#include "design/SpecDataManager.h"
#include "design/StringUtil.h"
#include "engine/templates/ComponentRegistry.h"
#include "player/DataManager.h"
#include "player/GameManager.h"
#include "player/PlayerHooks.h"
#include "screens/battle/PopSound.h"
#include "screens/common/MessagePop.h"
#include "ui/LocalizedText.h"

ENGINE_REGISTER_COMPONENT(SkillPop);

namespace {

float Config(ConfigType type) {
    // Without spec data the value is 0, so the labels can still be filled.
    const SpecDataManager* spec = SpecDataManager::Instance();
    return spec != nullptr ? spec->GetConfigValue(type) : 0.0f;
}

std::string Text(LanguageID id) {
    const LanguageManager* language = LanguageManager::Instance();
    return language != nullptr ? language->GetText(id) : std::string();
}

/// The active button while the buff is off (exactly 0 s left), its greyed twin while it runs.
void ShowBuff(float secondsLeft, engine::GameObject* btn, engine::GameObject* btnDis, engine::Text* timeText) {
    // The test is for exactly 0, so whatever counts a buff down has to stop at 0: at -0.01 neither
    // button would be shown.
    if (btn != nullptr) btn->SetActive(secondsLeft == 0.0f);
    if (btnDis != nullptr) btnDis->SetActive(secondsLeft > 0.0f);
    if (timeText != nullptr) {
        // The cast drops the fraction: 59.9 s is shown as 59, and during the last second the text
        // is made from 0 while the greyed button is still up.
        SetLocalizedText(*timeText, StringUtil::GetLeftTimeString(static_cast<int64_t>(secondsLeft), false));
    }
}

/// The double-attack and double-coin buffs: started by a watched ad.
void StartBuffByAd(RewardVideoType type, float TimeData::*buff, ConfigType duration) {
    GameManager* gm = GameManager::Required("SkillPop: StartBuffByAd");
    if (gm == nullptr) return;
    // The callback holds the chosen TimeData member and config type but not the popup, so a
    // watched ad still pays out if the popup has been closed meanwhile.
    gm->ShowRewardAd(type, [buff, duration](bool ok) {
        DataManager* dm = DataManager::Required("SkillPop: StartBuffByAd");
        if (!ok || dm == nullptr) return;
        // The duration replaces the time left rather than adding to it: a configured 300 gives
        // 300, whatever was there before.
        dm->TimeData().*buff = Config(duration);
        dm->SaveData(DataType::Time, true);
        PlayerHooks::Get().RefreshGameUI();
    });
}

}  // namespace

SkillPop* SkillPop::ShowPop() {
    auto* pop = GetInstantiateComponent<SkillPop>("UI/Popups/SkillPop");
    if (pop != nullptr) pop->Show();
    return pop;
}

void SkillPop::Show() {
    // The base opens the popup first; the texts and buttons are then set in the same call, before
    // the first Update.
    UEPopup::Show(DEFAULT_TWEEN_DURATION, true);
    const auto duration = [](ConfigType type) { return base::Format("{0:n0}초 동안 지속", Config(type)); };
    if (doubleAtkDescText) SetLocalizedText(*doubleAtkDescText, duration(ConfigType::SKILL_DOUBLE_ATK_DURATION));
    if (doubleCoinDescText) SetLocalizedText(*doubleCoinDescText, duration(ConfigType::SKILL_DOUBLE_COIN_DURATION));
    if (halfSoldierDescText) SetLocalizedText(*halfSoldierDescText, duration(ConfigType::SKILL_HALF_DURATION));
    const std::string price = base::Format("{0:n0}", Config(ConfigType::SKILL_PRICE_HALF_SPAWN));
    if (halfSoldierPriceText) SetLocalizedText(*halfSoldierPriceText, price);
    // The price goes on both the active and the greyed button, since either may be the visible
    // one.
    if (halfSoldierDisPriceText) SetLocalizedText(*halfSoldierDisPriceText, price);
    UpdateTimers();
    // The flag is stored before the refresh, so a UI that reads it during the refresh finds it
    // set.
    Preference::SavePreference(Pref::CONTENTS_SKILL, 1);
    PlayerHooks::Get().RefreshGameUI();
}

void SkillPop::Update() {
    UEPopup::Update();
    UpdateTimers();
}

void SkillPop::UpdateTimers() {
    const DataManager* dm = DataManager::Required("SkillPop::UpdateTimers");
    // Without player data the buttons and times stay as they were.
    if (dm == nullptr) return;
    const TimeData& time = dm->TimeData();
    ShowBuff(time.doubleAtk, doubleAtkBtnObj.get(), doubleAtkBtnDisObj.get(), doubleAtkTimeText.get());
    ShowBuff(time.doubleCoin, doubleCoinBtnObj.get(), doubleCoinBtnDisObj.get(), doubleCoinTimeText.get());
    ShowBuff(time.halfSoldier, halfSoldierBtnObj.get(), halfSoldierBtnDisObj.get(), halfSoldierText.get());
}

void SkillPop::OnClickDoublePower() {
    PopSound::Click();
    StartBuffByAd(RewardVideoType::BUFF_POWER, &TimeData::doubleAtk, ConfigType::SKILL_DOUBLE_ATK_DURATION);
}

void SkillPop::OnClickDoubleCoin() {
    PopSound::Click();
    StartBuffByAd(RewardVideoType::BUFF_COIN, &TimeData::doubleCoin, ConfigType::SKILL_DOUBLE_COIN_DURATION);
}

void SkillPop::OnClickHalfSoldier() {
    PopSound::Click();
    DataManager* dm = DataManager::Required("SkillPop::OnClickHalfSoldier");
    if (dm == nullptr) return;
    const int64_t price = static_cast<int64_t>(Config(ConfigType::SKILL_PRICE_HALF_SPAWN));
    // Having exactly the price is enough: at a price of 100, 100 jewels buy the buff and 99 open
    // the dialog.
    if (dm->Jewel() < price) {
        // The dialog's answer comes later, when this popup may be gone, so it holds a weak handle
        // instead of a bare this.
        engine::Weak<SkillPop> self = this;
        MessagePop::ShowPop(Text(LanguageID::MSG_NOT_ENOUGH_JEWEL), Text(LanguageID::COMMON_NO), [] {},
                            Text(LanguageID::COMMON_YES), [self] {
                                if (self) self->Hide(DEFAULT_TWEEN_DURATION, true);
                                // The shop opens even if this popup no longer exists, provided a
                                // showShop hook is set.
                                if (const auto& showShop = PlayerHooks::Get().showShop) showShop(SHOP_TAB_JEWEL);
                            });
        return;
    }
    dm->TimeData().halfSoldier = Config(ConfigType::SKILL_HALF_DURATION);
    dm->UseJewel(price, CurrencyLocation::BUFF);
    // The purchase changes both the jewels and the buff time, so both data types go into one save;
    // leaving one out would store half of the trade.
    dm->SaveData(DataType::User | DataType::Time, true);
    PlayerHooks::Get().RefreshGameUI();
}
