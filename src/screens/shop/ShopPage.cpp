/*
 * Runs the shop page: its tabs, the starter package, the free chest and the special chests. curTab
 * decides which panel shows, while the player's data decides what is on offer, and the Update
 * methods redraw from these two. Purchases in jewels pass through AskJewels, which checks the
 * balance and runs the given callback on a yes; the free chest waits for a rewarded ad instead.
 * Handlers change the player's data first, then save and refresh the UI.
 */
#include "screens/shop/ShopPage.h"

#include <algorithm>

#include "base/Format.h"
#include "design/LanguageManager.h"
#include "design/SpecDataManager.h"
#include "design/StringUtil.h"
#include "engine/objects/GameObject.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "player/DataManager.h"
#include "player/GameManager.h"
#include "player/PlayerClock.h"
#include "player/PlayerHooks.h"
#include "player/SpecLink.h"
#include "screens/common/MessagePop.h"
#include "screens/popups/RewardsPop.h"
#include "screens/popups/UiSound.h"
#include "screens/shop/StorePrices.h"
#include "ui/LocalizedText.h"

ENGINE_REGISTER_COMPONENT(ShopPage);

namespace {

std::string Text(LanguageID id) {
    const LanguageManager* texts = LanguageManager::Instance();
    return texts != nullptr ? texts->GetText(id) : std::string();
}

const ChestMetaData* Chest(ChestID id) {
    const SpecDataManager* spec = SpecDataManager::Instance();
    return spec != nullptr ? spec->GetChestMeta(static_cast<int>(id)) : nullptr;
}

// Call it after the changes, with a flag for each kind of data touched.
void SaveAndRefresh(DataType kinds) {
    if (DataManager* dm = DataManager::Instance()) dm->SaveData(kinds, true);
    PlayerHooks::Get().RefreshGameUI();
}

}  // namespace

void ShopPage::Awake() {
    if (body) body->SetActive(false);
    for (const auto& tab : tabButtons) {
        // The tabs are children of the page, so they never outlive it.
        if (tab) tab->onTab.AddListener([this](int index) { OnClickTab(index); });
    }
}

// Show fills the offers, and UpdateTabs then applies the requested tab, since Show leaves the tabs
// alone.
void ShopPage::ShowPage(int tab) {
    Show();
    curTab = tab;
    UpdateTabs();
}

void ShopPage::OnClickTab(int index) {
    UiSound::Play(CommonFX::sfx_ui_tap);
    curTab = index;
    UpdateTabs();
}

void ShopPage::InitData() {
    UpdateTabs();
    UpdateData();
}

void ShopPage::Show() {
    PageUI::Show();
    UpdateStarterPackage();
    UpdateNormalChest();
}

// A closed page can skip this because Show does the same refresh on opening.
void ShopPage::UpdateData() {
    if (!IsOpen()) return;
    UpdateStarterPackage();
    UpdateNormalChest();
}

void ShopPage::Update() {
    if (!IsOpen()) return;
    // Unscaled time keeps the countdown moving when game time is slowed or paused. The sum
    // restarts at 0 and drops the remainder: steps of 0.4 s refresh at 1.2 s, so the interval is
    // one second or slightly more.
    accTime += engine::Time::unscaledDeltaTime();
    if (accTime >= 1.0f) {
        UpdateNormalChest();
        accTime = 0;
    }
}

// Panels are matched by their position in the list, buttons by their own Index(), so the two
// numberings must agree. A curTab beyond the list hides every panel.
void ShopPage::UpdateTabs() {
    for (size_t i = 0; i < tabPanels.size(); ++i) {
        if (tabPanels[i]) tabPanels[i]->SetActive(static_cast<int>(i) == curTab);
    }
    for (const auto& tab : tabButtons) {
        if (tab) tab->SetSelected(tab->Index() == curTab);
    }
}

// Without player data the package keeps its present visibility. The bundle's label uses the same
// factor that BuySpecialChests is given, so the price shown and the price charged agree.
void ShopPage::UpdateStarterPackage() {
    const DataManager* dm = DataManager::Instance();
    if (starterPackage && dm != nullptr) {
        starterPackage->SetActive(!dm->HasPurchaseRecord(PurchaseProductID::zrn_pack_starter_01));
    }
    if (starterPriceText) SetLocalizedText(*starterPriceText, StorePrices::Text(PurchaseProductID::zrn_pack_starter_01));
    if (const ChestMetaData* chest = Chest(ChestID::SPECIAL)) {
        if (specialChestPriceText) SetLocalizedText(*specialChestPriceText, base::FormatN0(chest->value));
        if (specialChest5PriceText) {
            SetLocalizedText(*specialChest5PriceText, base::FormatN0(chest->value * SPECIAL_CHEST_BUNDLE));
        }
    }
}

void ShopPage::UpdateNormalChest() {
    const DataManager* dm = DataManager::Required("ShopPage::UpdateNormalChest");
    if (dm == nullptr) return;
    const UserData& user = dm->UserData();
    const int64_t now = PlayerClock::NowSeconds();
    // A stored time of 0 means no wait. With nextNChestT at 1000, a clock of 940 leaves 60
    // seconds, and at exactly 1000 the wait is over.
    const bool waiting = user.nextNChestT != 0 && now < user.nextNChestT;
    // The day's free chests are counted: none left, none to open until the day changes.
    const bool usedUp = user.chestCount <= 0;
    if (normalChestButton) normalChestButton->SetActive(!waiting && !usedUp);
    if (normalChestDisabledButton) normalChestDisabledButton->SetActive(waiting || usedUp);
    // When the chests are used up but no wait runs, the text is emptied so that an old countdown
    // does not stay on screen.
    if (normalChestTimeText && (waiting || usedUp)) {
        SetLocalizedText(*normalChestTimeText,
                         waiting ? StringUtil::GetLeftTimeString(user.nextNChestT - now, false) : std::string());
    }
    if (chestCountText) SetLocalizedText(*chestCountText, std::to_string(user.chestCount));
}

// The hook has priority. Otherwise the loop serves only to take the first page found, and with no
// page nothing happens.
void ShopPage::OpenShop(int tab) {
    if (const auto& showShop = PlayerHooks::Get().showShop) {
        showShop(tab);
        return;
    }
    for (ShopPage* page : engine::FindObjectsOfType<ShopPage>(true)) {
        page->ShowPage(tab);
        return;
    }
}

// No jewels are taken here, so `buy` must do the charging. A balance equal to the price is enough:
// 300 jewels against a price of 300 leads to the question, 299 to the offer of the jewel tab.
void ShopPage::AskJewels(int64_t price, std::function<void()> buy) {
    const DataManager* dm = DataManager::Required("ShopPage::AskJewels");
    if (dm == nullptr) return;
    if (dm->Jewel() < price) {
        MessagePop::ShowPop(Text(LanguageID::MSG_NOT_ENOUGH_JEWEL), Text(LanguageID::COMMON_NO), nullptr,
                            Text(LanguageID::COMMON_YES), [] { OpenShop(static_cast<int>(ShopTab::Jewel)); });
        return;
    }
    MessagePop::ShowPop(Text(LanguageID::MSG_ASK_USE_JEWEL), Text(LanguageID::COMMON_NO), nullptr,
                        Text(LanguageID::COMMON_YES), std::move(buy));
}

// Counts of 2 and 3 for the same type and key become one entry of 5 at the place of the first. Its
// other fields stay those of the first, and the input list is not changed.
std::vector<RewardData> ShopPage::MergeRewards(const std::vector<RewardData>& rewards) {
    std::vector<RewardData> merged;
    for (const RewardData& reward : rewards) {
        auto same = std::find_if(merged.begin(), merged.end(), [&](const RewardData& r) {
            return r.reward_type == reward.reward_type && r.reward_key == reward.reward_key;
        });
        if (same == merged.end()) {
            merged.push_back(reward);
        } else {
            same->count += reward.count;
        }
    }
    return merged;
}

void ShopPage::OnClickStarterPackage() {
    UiSound::Click();
    DataManager* dm = DataManager::Required("ShopPage::OnClickStarterPackage");
    if (dm == nullptr) return;
    dm->AddPurchaseRecord(PurchaseProductID::zrn_pack_starter_01);
    dm->AddCoin(STARTER_COINS, CurrencyLocation::SHOP_STARTER);
    dm->AddJewel(STARTER_JEWELS, CurrencyLocation::SHOP_STARTER);
    if (HeroData* hero = dm->GetHero(STARTER_HERO)) hero->card += STARTER_CARDS;
    SaveAndRefresh(DataType::User | DataType::Hero | DataType::PurchaseRecord);
    RewardsPop::ShowPop(MSG_STARTER_DONE, {RewardData(RewardType::CARD_4, STARTER_HERO, STARTER_CARDS, false, true),
                                           RewardData(RewardType::COIN, 0, STARTER_COINS, false, false),
                                           RewardData(RewardType::JEWEL, 0, STARTER_JEWELS, false, false)});
    // The purchase record added above now makes this hide the package.
    UpdateStarterPackage();
}

void ShopPage::OnClickSpecialChest() {
    UiSound::Click();
    BuySpecialChests(1, 1);
}

void ShopPage::OnClickSpecialChest5() {
    UiSound::Click();
    BuySpecialChests(SPECIAL_CHEST_BUNDLE, SPECIAL_CHEST_OPENINGS);
}

// `paid` sets the price and `openings` the number of chests opened. At a chest value of 300 the
// bundle costs 300 * 5 = 1500 and opens six.
void ShopPage::BuySpecialChests(int paid, int openings) {
    const ChestMetaData* chest = Chest(ChestID::SPECIAL);
    if (chest == nullptr) return;
    const int64_t price = chest->value * paid;
    // Price and title are copied because the callback runs later, when the player answers; it then
    // needs neither the design row nor this page.
    const std::string title = chest->name_kr;
    AskJewels(price, [price, openings, title] {
        DataManager* dm = DataManager::Required("ShopPage::BuySpecialChests");
        GameManager* gm = GameManager::Required("ShopPage::BuySpecialChests");
        // Both managers are checked before the first opening, so a missing one costs nothing and
        // grants nothing.
        if (dm == nullptr || gm == nullptr) return;
        std::vector<RewardData> rewards;
        for (int i = 0; i < openings; ++i) {
            std::vector<RewardData> opened = gm->OpenChest(static_cast<int>(ChestID::SPECIAL));
            rewards.insert(rewards.end(), opened.begin(), opened.end());
        }
        // Only a bundle is merged; a single opening is listed just as OpenChest returned it.
        RewardsPop::ShowPop(title, openings > 1 ? MergeRewards(rewards) : rewards);
        dm->UseJewel(price, CurrencyLocation::CHEST);
        SaveAndRefresh(DataType::User | DataType::Hero);
    });
}

// The count is tested before the ad, so that none is watched for nothing, and again afterwards,
// because the data may have changed while it ran. An ad that reports false leaves chest and wait
// untouched.
void ShopPage::OnClickNormalChest() {
    UiSound::Click();
    GameManager* gm = GameManager::Required("ShopPage::OnClickNormalChest");
    const DataManager* data = DataManager::Required("ShopPage::OnClickNormalChest");
    if (gm == nullptr || data == nullptr || data->UserData().chestCount <= 0) return;
    // The chest is granted even if the page is gone when the ad ends; only the final redraw needs
    // the page.
    engine::Weak<ShopPage> self = this;
    gm->ShowRewardAd(RewardVideoType::NORMAL_CHEST, [self](bool ok) {
        if (!ok) return;
        DataManager* dm = DataManager::Required("ShopPage::OnClickNormalChest");
        GameManager* manager = GameManager::Required("ShopPage::OnClickNormalChest");
        const ChestMetaData* chest = Chest(ChestID::NORMAL);
        if (dm == nullptr || manager == nullptr || chest == nullptr || dm->UserData().chestCount <= 0) return;
        RewardsPop::ShowPop(chest->name_kr, manager->OpenChest(static_cast<int>(ChestID::NORMAL)));
        UserData& user = dm->UserData();
        user.chestCount -= 1;
        const auto wait = static_cast<int64_t>(player::Tables().GetConfigValue(ConfigType::NORMAL_CHEST_TIME));
        // The wait runs from the opening, not from the start of the ad: opened at 5000 with a wait
        // of 600, the next chest is due at 5600.
        user.nextNChestT = PlayerClock::NowSeconds() + wait;
        SaveAndRefresh(DataType::User | DataType::Hero);
        // Redraws at once, so the button does not stay enabled until the next timed refresh.
        if (self) self->UpdateNormalChest();
    });
}
