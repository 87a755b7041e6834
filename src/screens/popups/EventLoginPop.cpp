/*
 * Shows the event-login days and pays out the current day's reward. ShowPop creates the popup and
 * keeps it in Instance; Show then fills the day items and picks the claim or claimed button by the
 * evloginRewared flag. OnClickGet runs GetReward and closes: the day in eventLogin selects the
 * grant, coins, jewels, cards and soldiers are listed for the rewards popup, and the flag is set
 * and saved along with the kinds of record that changed.
 */
#include "screens/popups/EventLoginPop.h"

#include "battle/InGameManager.h"
#include "design/LanguageManager.h"
#include "engine/templates/ComponentRegistry.h"
#include "player/DataManager.h"
#include "player/GameManager.h"
#include "player/HeroProgress.h"
#include "player/PlayerHooks.h"
#include "screens/popups/RewardsPop.h"
#include "screens/popups/UiSound.h"
#include "ui/LocalizedText.h"

ENGINE_REGISTER_COMPONENT(EventLoginPop);

namespace {

constexpr int DAY3_HERO = 10103;
constexpr int DAY6_HERO = 10206;
constexpr int DAY4_SOLDIER = 11;
constexpr int DAY7_GRADE = 5;
constexpr int DAY7_CARDS = 10;

std::string Text(LanguageID id) {
    const LanguageManager* texts = LanguageManager::Instance();
    // Without a LanguageManager the labels come out empty.
    return texts != nullptr ? texts->GetText(id) : std::string();
}

/// The event's hero: owned → 5 more cards; else owned and put on the board. The new-hero popup
/// tells which.
void GrantEventHero(int heroId) {
    // Only a newly gained hero is put on the board; for one already owned the call has added cards
    // instead.
    if (HeroProgress::ObtainDrawnHero(heroId)) {
        if (InGameManager* battle = InGameManager::Instance()) battle->CreateHero(heroId, nullptr);
    }
}

/// The elite soldier on a free tile, or into the queue when the board is full or not there.
void GrantEventSoldier(DataManager& dm) {
    InGameManager* battle = InGameManager::Instance();
    // The tests run from left to right, so a soldier is created only with a battle and a free
    // tile. If the creation itself gives null, the code falls through to the queue and the reward
    // is not lost.
    if (battle != nullptr && battle->HasEmptySoldierTile() && battle->CreateSoldier(nullptr, DAY4_SOLDIER, true) != nullptr) {
        return;
    }
    dm.AddSoilder(DAY4_SOLDIER, 1);
}

}  // namespace

EventLoginPop* EventLoginPop::ShowPop() {
    auto* pop = GetInstantiateComponent<EventLoginPop>("UI/Popups/EventLoginPop");
    if (pop == nullptr) return nullptr;
    Instance = pop;
    pop->Show();
    return pop;
}

void EventLoginPop::Show() {
    UEPopup::Show(DEFAULT_TWEEN_DURATION, true);
    const DataManager* dm = DataManager::Instance();
    const int eventLogin = dm != nullptr ? dm->UserData().eventLogin : 0;
    // Without a DataManager the popup shows day 0 as not yet claimed.
    const bool rewarded = dm != nullptr && dm->UserData().evloginRewared;
    for (const auto& item : items) {
        if (item) item->SetData(eventLogin, rewarded);
    }
    // The two buttons are set from opposite values of one flag, so only one of them shows at a
    // time.
    if (claimButton) claimButton->SetActive(!rewarded);
    if (claimedButton) claimedButton->SetActive(rewarded);
    if (claimText) SetLocalizedText(*claimText, Text(LanguageID::COMMON_CLAIM));
    if (claimedText) SetLocalizedText(*claimedText, Text(LanguageID::COMMON_DONE));
}

void EventLoginPop::OnClickGet() {
    UiSound::Click();
    UiSound::Play(CommonFX::sfx_ui_reward_get);
    GetReward();
    Hide();
}

void EventLoginPop::OnClickClose() {
    UEPopup::OnClickClose();
    UiSound::Click();
}

void EventLoginPop::GetReward() {
    DataManager* dm = DataManager::Required("EventLoginPop::GetReward");
    // The flag is tested here and not just in Show, so a second press before the popup has closed
    // pays nothing.
    if (dm == nullptr || dm->UserData().evloginRewared) return;
    std::vector<RewardData> rewards;
    // The user record holds the claimed flag, so it is saved whatever the day; days that change
    // heroes or soldiers add their own kind.
    DataType kinds = DataType::User;
    switch (dm->UserData().eventLogin) {
        case 1:
            dm->AddCoin(10000, CurrencyLocation::REWARD_EV_LOGIN);
            rewards.emplace_back(RewardType::COIN, 0, 10000, false, false);
            break;
        case 2:
            dm->AddJewel(500, CurrencyLocation::REWARD_EV_LOGIN);
            rewards.emplace_back(RewardType::JEWEL, 0, 500, false, false);
            break;
        case 3:
            // Hero days leave the rewards list empty, so the rewards popup below is skipped and
            // the new-hero popup alone announces the gain.
            GrantEventHero(DAY3_HERO);
            kinds = kinds | DataType::Hero;
            break;
        case 4:
            GrantEventSoldier(*dm);
            // The queue lives in the soldier record too: saved either way, so a queued soldier
            // survives a restart.
            kinds = kinds | DataType::SoldierInfo;
            rewards.emplace_back(RewardType::SOLDIER, DAY4_SOLDIER, 1, false, false);
            break;
        case 5:
            dm->AddJewel(1000, CurrencyLocation::REWARD_EV_LOGIN);
            rewards.emplace_back(RewardType::JEWEL, 0, 1000, false, false);
            break;
        case 6:
            GrantEventHero(DAY6_HERO);
            kinds = kinds | DataType::Hero;
            break;
        case 7: {
            const GameManager* gm = GameManager::Instance();
            const int heroId = gm != nullptr ? gm->PickHeroInGrade(DAY7_GRADE) : 0;
            // The cards go straight into the hero's record and its level stays as it is: 3 cards
            // become 13.
            if (HeroData* hero = dm->GetHero(heroId)) hero->card += DAY7_CARDS;
            dm->AddJewel(1000, CurrencyLocation::REWARD_EV_LOGIN);
            rewards.emplace_back(RewardType::JEWEL, 0, 1000, false, false);
            rewards.emplace_back(RewardType::CARD_5, heroId, DAY7_CARDS, false, true);
            kinds = kinds | DataType::Hero;
            break;
        }
        default:
            break;
    }
    if (!rewards.empty()) RewardsPop::ShowPop(MSG_REWARD, rewards);
    // The flag is set after the grant and before the save, so that one save carries both the
    // reward and the mark that it was paid.
    dm->UserData().evloginRewared = true;
    dm->SaveData(kinds, true);
    PlayerHooks::Get().RefreshGameUI();
}

void EventLoginPop::OnDestroy() {
    // Instance may already point to a newer popup; only the popup it points to clears it, so the
    // late end of an old one does not drop the new one.
    if (Instance.get() == this) Instance = {};
    UEPopup::OnDestroy();
}
