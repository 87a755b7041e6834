// The shop page of the lobby: coins for jewels, jewels and a one-time starter package as cash
// products (granted as soon as the buy button is pressed), the free chest behind a rewarded ad
// and a wait, and the special chest for jewels, alone or five at a time (six openings).
//
//   ShopPage* shop = ...;            // a page of the game scene, opened by the HUD
//   shop->ShowPage(3);               // the jewel tab, from a "not enough jewels" prompt
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "player/RewardData.h"
#include "screens/shop/ShopEnums.h"
#include "ui/PageUI.h"
#include "ui/UETabButton.h"

class ShopPage : public PageUI {
public:
    static constexpr int STARTER_COINS = 100000;
    static constexpr int STARTER_JEWELS = 4000;
    static constexpr int STARTER_HERO = 10101;
    static constexpr int STARTER_CARDS = 15;
    static constexpr int SPECIAL_CHEST_BUNDLE = 5;    // chests paid for in the bundle
    static constexpr int SPECIAL_CHEST_OPENINGS = 6;  // chests the bundle opens
    static constexpr const char* MSG_BUY_DONE = "구매 성공";
    static constexpr const char* MSG_STARTER_DONE = "스타터 패키지 구매 성공";

    // ---- layout
    std::vector<engine::Weak<engine::GameObject>> tabPanels;  // by tab index 0 … 3
    std::vector<engine::Weak<UETabButton>> tabButtons;        // by tab index 0 … 3
    engine::Weak<engine::GameObject> starterPackage;          // hidden once bought
    engine::Weak<engine::Text> starterPriceText;
    engine::Weak<engine::GameObject> normalChestButton;          // available
    engine::Weak<engine::GameObject> normalChestDisabledButton;  // waiting
    engine::Weak<engine::Text> normalChestTimeText;              // the wait left
    engine::Weak<engine::Text> chestCountText;
    engine::Weak<engine::Text> specialChestPriceText;
    engine::Weak<engine::Text> specialChest5PriceText;

    /// The open tab; kept while the application runs, set by every ShowPage.
    static inline int curTab = 0;

    using PageUI::ShowPage;
    /// Shows the page on `tab` (0 special, 1 daily, 2 coins, 3 jewels).
    void ShowPage(int tab);
    /// A tab button: the tap sound, then that tab.
    void OnClickTab(int index);

    void OnClickStarterPackage();
    void OnClickSpecialChest();
    void OnClickSpecialChest5();
    void OnClickNormalChest();

    void Show() override;
    void InitData() override;
    void UpdateData() override;

    /// Rewards of several openings as one list: equal type and key add their counts into the
    /// first of them; order of first appearance.
    static std::vector<RewardData> MergeRewards(const std::vector<RewardData>& rewards);
    /// Opens the shop on `tab` through the HUD, or this page when the HUD is not there.
    static void OpenShop(int tab);
    /// The jewel prompt every jewel purchase starts with: short → the offer of the jewel tab;
    /// enough → the question whose yes runs `buy`.
    static void AskJewels(int64_t price, std::function<void()> buy);

    template <class V>
    void Reflect(V& v) {
        PageUI::Reflect(v);
        v.Field("tabPanels", tabPanels);
        v.Field("tabButtons", tabButtons);
        v.Field("starterPackage", starterPackage);
        v.Field("starterPriceText", starterPriceText);
        v.Field("normalChestButton", normalChestButton);
        v.Field("normalChestDisabledButton", normalChestDisabledButton);
        v.Field("normalChestTimeText", normalChestTimeText);
        v.Field("chestCountText", chestCountText);
        v.Field("specialChestPriceText", specialChestPriceText);
        v.Field("specialChest5PriceText", specialChest5PriceText);
        v.Method("OnClickStarterPackage", [this] { OnClickStarterPackage(); });
        v.Method("OnClickSpecialChest", [this] { OnClickSpecialChest(); });
        v.Method("OnClickSpecialChest5", [this] { OnClickSpecialChest5(); });
        v.Method("OnClickNormalChest", [this] { OnClickNormalChest(); });
    }

protected:
    void Awake() override;
    /// Refreshes the free chest's wait about once a second while open.
    void Update() override;

private:
    void UpdateTabs();
    void UpdateStarterPackage();
    void UpdateNormalChest();
    void BuySpecialChests(int paid, int openings);

    float accTime = 0;  // unscaled seconds since the last refresh of the wait
};
