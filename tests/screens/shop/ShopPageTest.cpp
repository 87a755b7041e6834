// The shop page from its shipped layout, driven by touches: tabs, coin and jewel products, the
// starter package, the special chest alone and five at a time, and the free chest's wait.
#include <gtest/gtest.h>

#include "../popups/LobbyFixture.h"
#include "design/StringUtil.h"
#include "engine/platform/Random.h"
#include "engine/testing/TemplateCheck.h"
#include "engine/ui/Text.h"
#include "player/GameManager.h"
#include "screens/common/MessagePop.h"
#include "screens/popups/RewardsPop.h"
#include "screens/shop/ShopCoinItem.h"
#include "screens/shop/ShopJewelItem.h"
#include "screens/shop/ShopPage.h"
#include "screens/shop/StorePrices.h"

namespace {

// Drives the shop page as a player would: a test shows a tab, taps buttons by their path in the
// layout, and then reads the labels, the player's records and the rewards popup. The fixture owns
// the clock, so waiting times pass when a test changes `now`, while popups and labels move on only
// when frames are stepped. Purchases with jewels go through a confirmation message, and cash
// products do not. An open rewards popup has to be closed before the next tap on the page. The
// selected tab is a static of the page and outlives a test, so each test that taps shows its tab
// first.
class ShopPageTest : public LobbyFixture {
protected:
    ShopPageTest() {
        gm = Create("GameManager", root)->AddComponent<GameManager>();
        // The clock reads `now` through `this` at each call, so an assignment in a test takes
        // effect at once, with no need to set the source again.
        PlayerClock::SetSource([this] { return now; });
        page = engine::Resources::Instantiate<ShopPage>("UI/Pages/ShopPage");
        // A non-fatal check, because a constructor cannot return early through a fatal assertion.
        EXPECT_NE(page, nullptr);
        Step();
        page->Init();
    }
    engine::GameObject* Find(const std::string& path) { return page->gameObject()->FindChild("Body/" + path); }
    std::string TextOf(const std::string& path) { return Find(path)->GetComponent<engine::Text>()->text(); }
    /// Taps a button of the page, then (after the message has opened) the message's button.
    void TapAndAnswer(const std::string& path, bool yes) {
        TapOn(Find(path));
        Step(14);
        ASSERT_TRUE(UEPopup::instance);
        auto* message = dynamic_cast<MessagePop*>(UEPopup::instance.get());
        ASSERT_NE(message, nullptr);
        // Copies the text before the tap, since answering may close the message and take its label
        // along.
        lastMessage = message->msgText->text();
        TapOn(yes ? message->rightBtn.get() : message->leftBtn.get());
        Step(12);
    }
    // Adds the difference, which may be negative: going from 3,400 jewels to 99 adds -3,301. Tests
    // can thus set an exact balance whatever they held before.
    void SetJewels(int64_t jewels) { dm->AddJewel(jewels - dm->Jewel(), CurrencyLocation::NONE); }
    void CloseRewards() {
        // With no popup open this only steps the frames, so tests may call it without asking
        // first.
        if (RewardsPop::Instance) RewardsPop::Instance->OnClickClose();
        Step(12);
    }

    GameManager* gm = nullptr;
    ShopPage* page = nullptr;
    int64_t now = 63'900'000'000;  // seconds from 0001-01-01
    std::string lastMessage;
};

TEST_F(ShopPageTest, LayoutResolvesAndTabsSwitchByTouch) {
    auto problems = engine::testing::CheckTemplate("UI/Pages/ShopPage");
    EXPECT_TRUE(problems.empty()) << engine::testing::JoinLines(problems);
    EXPECT_FALSE(page->IsOpen());  // hidden from creation
    page->ShowPage(3);
    Step();
    EXPECT_EQ(ShopPage::curTab, 3);
    const char* panels[] = {"Special", "Daily", "Coin", "Jewel"};
    // Checks all four panels and buttons, not just the chosen one, so a tab left selected or a
    // panel left showing beside it is noticed.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Find(std::string("Panels/") + panels[i])->activeSelf(), i == 3) << i;
        EXPECT_EQ(page->tabButtons[i]->IsSelected(), i == 3) << i;
    }
    // Forgets the sounds played so far; otherwise the exact count of one tap sound below could
    // include earlier ones.
    audio->ClearCalls();
    TapOn(Find("Tabs/Tab2"));
    EXPECT_EQ(Played("sfx_ui_tap"), 1u);
    EXPECT_EQ(ShopPage::curTab, 2);
    EXPECT_TRUE(Find("Panels/Coin")->activeSelf());
    EXPECT_FALSE(Find("Panels/Jewel")->activeSelf());
    EXPECT_TRUE(page->tabButtons[2]->IsSelected());
    EXPECT_FALSE(page->tabButtons[3]->IsSelected());
}

// Coins for jewels, through the confirmation: the exact price is enough; the bonus adds a
// second coin reward; short of jewels the yes leads to the jewel tab and nothing is spent.
TEST_F(ShopPageTest, CoinProducts) {
    page->ShowPage(2);
    Step();
    EXPECT_EQ(TextOf("Panels/Coin/Coin1/Amount"), "10,000");
    EXPECT_EQ(TextOf("Panels/Coin/Coin1/Buy/Price"), "100");
    EXPECT_FALSE(Find("Panels/Coin/Coin1/Bonus")->activeSelf());
    EXPECT_TRUE(Find("Panels/Coin/Coin3/Bonus")->activeSelf());
    EXPECT_EQ(TextOf("Panels/Coin/Coin3/Bonus/Value"), "40,000");

    // Each case starts with exactly the price in jewels and so ends with none. Coin product 3 pays
    // 240,000 plus a bonus of 40,000: the balance grows by 280,000, but the popup must list the
    // two amounts separately and in that order.
    struct Case {
        int item;
        int64_t jewels;
        int64_t coinsGained;
        std::vector<int64_t> rewards;  // coin counts in the rewards popup
    } cases[] = {{1, 100, 10000, {10000}}, {3, 2500, 280000, {240000, 40000}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        SetJewels(c.jewels);
        const int64_t coins = dm->Coin();
        audio->ClearCalls();
        TapAndAnswer("Panels/Coin/Coin" + std::to_string(c.item) + "/Buy", true);
        EXPECT_EQ(lastMessage, Text(LanguageID::MSG_ASK_USE_JEWEL));
        EXPECT_GE(Played("sfx_ui_click"), 1u);
        EXPECT_EQ(dm->Coin(), coins + c.coinsGained);
        EXPECT_EQ(dm->Jewel(), c.jewels - spec->GetShopMetaData(c.item)->price);
        ASSERT_TRUE(RewardsPop::Instance);
        EXPECT_EQ(RewardsPop::Instance->msg, "구매 성공");
        std::vector<int64_t> counts;
        for (const RewardData& r : RewardsPop::Instance->rewards) {
            EXPECT_EQ(r.reward_type, RewardType::COIN);
            counts.push_back(r.count);
        }
        EXPECT_EQ(counts, c.rewards);
        // The next case taps the page again and expects a popup of its own, so this one has to go
        // first.
        CloseRewards();
    }

    std::vector<int> shopAsked;
    // Records the tab the game asks for instead of opening it. The vector is captured by reference
    // and must outlive the last tap that can reach the hook.
    PlayerHooks::Get().showShop = [&](int tab) { shopAsked.push_back(tab); };
    // One jewel short of the 100 that the first product costs, the closest balance that must be
    // refused.
    SetJewels(99);
    const int64_t coins = dm->Coin();
    TapAndAnswer("Panels/Coin/Coin1/Buy", true);
    EXPECT_EQ(lastMessage, Text(LanguageID::MSG_NOT_ENOUGH_JEWEL));
    EXPECT_EQ(shopAsked, std::vector<int>{3});
    EXPECT_EQ(dm->Jewel(), 99);
    EXPECT_EQ(dm->Coin(), coins);
    EXPECT_FALSE(RewardsPop::Instance);
}

// Cash products are granted when the buy button is pressed; their labels show the configured price.
TEST_F(ShopPageTest, CashProducts) {
    page->ShowPage(3);
    Step();
    EXPECT_EQ(TextOf("Panels/Jewel/Jewel1/Buy/Price"), "₩1,200");
    EXPECT_EQ(TextOf("Panels/Jewel/Jewel6/Buy/Price"), StorePrices::Text(PurchaseProductID::zrn_shop_jewel_6));
    EXPECT_EQ(TextOf("Panels/Jewel/Jewel4/Amount"), "2800");  // plain digits
    EXPECT_EQ(TextOf("Panels/Jewel/Jewel4/Bonus/Value"), "600");
    EXPECT_FALSE(Find("Panels/Jewel/Jewel1/Bonus")->activeSelf());

    // From zero, the balance after the purchase is the grant itself: 2,800 plus the bonus of 600
    // makes 3,400.
    SetJewels(0);
    TapOn(Find("Panels/Jewel/Jewel4/Buy"));
    EXPECT_EQ(dm->Jewel(), 3400);
    EXPECT_EQ(dm->GetPurchaseCount(PurchaseProductID::zrn_shop_jewel_4), 1);
    ASSERT_TRUE(RewardsPop::Instance);
    EXPECT_EQ(RewardsPop::Instance->rewards,
              (std::vector<RewardData>{RewardData(RewardType::JEWEL, 0, 2800, false, false),
                                       RewardData(RewardType::JEWEL, 0, 600, false, false)}));
    CloseRewards();

    page->ShowPage(0);
    Step();
    EXPECT_TRUE(Find("Panels/Special/Starter")->activeSelf());
    EXPECT_EQ(TextOf("Panels/Special/Starter/Buy/Price"), StorePrices::Text(PurchaseProductID::zrn_pack_starter_01));
    // Noted before the purchase because the starter package adds to whatever the player holds; the
    // checks below compare differences, not totals.
    const int cards = dm->GetHero(10101)->card;
    const int64_t coins = dm->Coin(), jewels = dm->Jewel();
    TapOn(Find("Panels/Special/Starter/Buy"));
    EXPECT_EQ(dm->Coin(), coins + 100000);
    EXPECT_EQ(dm->Jewel(), jewels + 4000);
    EXPECT_EQ(dm->GetHero(10101)->card, cards + 15);
    EXPECT_TRUE(dm->HasPurchaseRecord(PurchaseProductID::zrn_pack_starter_01));
    EXPECT_FALSE(Find("Panels/Special/Starter")->activeSelf());
    ASSERT_TRUE(RewardsPop::Instance);
    EXPECT_EQ(RewardsPop::Instance->msg, "스타터 패키지 구매 성공");
    // The comparison covers the order too: the hero cards come first, then the coins, then the
    // jewels.
    EXPECT_EQ(RewardsPop::Instance->rewards,
              (std::vector<RewardData>{RewardData(RewardType::CARD_4, 10101, 15, false, true),
                                       RewardData(RewardType::COIN, 0, 100000, false, false),
                                       RewardData(RewardType::JEWEL, 0, 4000, false, false)}));
    CloseRewards();
    page->Hide();
    page->ShowPage(0);
    EXPECT_FALSE(Find("Panels/Special/Starter")->activeSelf());  // stays hidden on reopening
}

TEST_F(ShopPageTest, MergeKeepsFirstAppearanceAndAddsCounts) {
    // Type and key together decide what is merged. The coins add up to 150 in first place, and the
    // cards of 10001 to 7 in second. The cards of 10002 stay apart by key, and the hero 10001
    // stays apart by type although its key equals that of the cards.
    const std::vector<RewardData> list = {
        RewardData(RewardType::COIN, 0, 100, false, false),   RewardData(RewardType::CARD_3, 10001, 4, false, true),
        RewardData(RewardType::CARD_3, 10002, 2, false, true), RewardData(RewardType::COIN, 0, 50, false, false),
        RewardData(RewardType::CARD_3, 10001, 3, false, true), RewardData(RewardType::HERO_3, 10001, 1, true, false)};
    EXPECT_EQ(ShopPage::MergeRewards(list),
              (std::vector<RewardData>{RewardData(RewardType::COIN, 0, 150, false, false),
                                       RewardData(RewardType::CARD_3, 10001, 7, false, true),
                                       RewardData(RewardType::CARD_3, 10002, 2, false, true),
                                       RewardData(RewardType::HERO_3, 10001, 1, true, false)}));
}

// Five special chests cost 5 x value and open six chests, shown merged in one popup.
TEST_F(ShopPageTest, FiveSpecialChestsOpenSix) {
    // The label further down reads 1,500, so one chest is worth 300 and the sixth is opened
    // without charge.
    const int64_t price = spec->GetChestMeta(60002)->value * 5;
    SetJewels(price);
    // The draws the purchase must make: six openings from the same random state and records.
    const std::vector<HeroData> heroes = dm->Heroes();
    const int64_t coins = dm->Coin();
    // A rehearsal: with the seed fixed, six direct openings yield the draws that the purchase has
    // to repeat. Their results are kept as the expectation, and then heroes, coins and jewels are
    // put back, since the openings also changed the player's records.
    engine::Random::InitState(99);
    std::vector<RewardData> six;
    for (int i = 0; i < 6; ++i) {
        auto opened = gm->OpenChest(60002);
        six.insert(six.end(), opened.begin(), opened.end());
    }
    const std::vector<RewardData> expected = ShopPage::MergeRewards(six);
    const std::vector<HeroData> expectedHeroes = dm->Heroes();
    const int64_t expectedCoins = dm->Coin();
    // Read before the balance is restored, so it includes jewels the chests themselves may have
    // granted. If they granted 20, the balance here is 1,520 and the purchase must leave 20.
    const int64_t expectedJewels = dm->Jewel() - price;
    dm->Heroes() = heroes;
    // Takes back the coins won in the rehearsal; the amount is zero or negative when the chests
    // added coins.
    dm->AddCoin(coins - dm->Coin(), CurrencyLocation::NONE);
    SetJewels(price);

    page->ShowPage(0);
    Step();
    EXPECT_EQ(TextOf("Panels/Special/SpecialChest/Buy5/Price"), "1,500");
    engine::Random::InitState(99);
    TapOn(Find("Panels/Special/SpecialChest/Buy5"));
    Step(14);
    auto* message = dynamic_cast<MessagePop*>(UEPopup::instance.get());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->msgText->text(), Text(LanguageID::MSG_ASK_USE_JEWEL));
    engine::Random::InitState(99);  // the taps and the message draw nothing, but pin it anyway
    TapOn(message->rightBtn.get());
    ASSERT_TRUE(RewardsPop::Instance);
    EXPECT_EQ(RewardsPop::Instance->msg, spec->GetChestMeta(60002)->name_kr);
    EXPECT_EQ(RewardsPop::Instance->rewards, expected);
    EXPECT_EQ(dm->Jewel(), expectedJewels);
    EXPECT_EQ(dm->Coin(), expectedCoins);
    // The popup shows only what was drawn; this confirms that the same draws also reached the hero
    // records, card by card.
    for (size_t i = 0; i < heroes.size(); ++i) {
        EXPECT_EQ(dm->Heroes()[i].card, expectedHeroes[i].card) << dm->Heroes()[i].id;
        EXPECT_EQ(dm->Heroes()[i].have, expectedHeroes[i].have) << dm->Heroes()[i].id;
    }
    // No two entries share type and key.
    for (size_t i = 0; i < expected.size(); ++i) {
        // Starts at i + 1, so each pair is compared once and no entry is compared with itself.
        for (size_t j = i + 1; j < expected.size(); ++j) {
            EXPECT_FALSE(expected[i].reward_type == expected[j].reward_type && expected[i].reward_key == expected[j].reward_key);
        }
    }
}

// The free chest: one watched ad opens it and starts the wait; the disabled button counts the
// wait down about once a second; at its end the active button returns. A refused ad grants nothing.
TEST_F(ShopPageTest, FreeChestWait) {
    page->ShowPage(0);
    Step();
    const int count = dm->UserData().chestCount;
    EXPECT_EQ(TextOf("Panels/Special/NormalChest/Count"), std::to_string(count));
    EXPECT_TRUE(page->normalChestButton->activeSelf());

    // Answers at once with false, as an ad that was not watched to its end. The count and the wait
    // must both stay as they were.
    PlayerHooks::Get().showRewardAd = [](RewardVideoType, std::function<void(bool)> callback) { callback(false); };
    TapOn(Find("Panels/Special/NormalChest/Open"));
    EXPECT_FALSE(RewardsPop::Instance);
    EXPECT_EQ(dm->UserData().chestCount, count);
    EXPECT_EQ(dm->UserData().nextNChestT, 0);

    std::vector<RewardVideoType> asked;
    PlayerHooks::Get().showRewardAd = [&](RewardVideoType type, std::function<void(bool)> callback) {
        asked.push_back(type);
        callback(true);
    };
    TapOn(Find("Panels/Special/NormalChest/Open"));
    EXPECT_EQ(asked, std::vector<RewardVideoType>{RewardVideoType::NORMAL_CHEST});
    ASSERT_TRUE(RewardsPop::Instance);
    EXPECT_EQ(RewardsPop::Instance->msg, spec->GetChestMeta(60001)->name_kr);
    // Counts the entries in the popup against the chest's own reward count, so a change to the
    // design data needs no change here.
    EXPECT_EQ(RewardsPop::Instance->rewards.size(), static_cast<size_t>(spec->GetChestMeta(60001)->reward_count));
    const auto wait = static_cast<int64_t>(spec->GetConfigValue(ConfigType::NORMAL_CHEST_TIME));
    // The steps below need a wait longer than a moment, so design data with a trivial wait stops
    // the test here.
    ASSERT_GT(wait, 2);
    EXPECT_EQ(dm->UserData().nextNChestT, now + wait);
    EXPECT_EQ(dm->UserData().chestCount, count - 1);
    CloseRewards();
    EXPECT_FALSE(page->normalChestButton->activeSelf());
    EXPECT_TRUE(page->normalChestDisabledButton->activeSelf());
    EXPECT_EQ(TextOf("Panels/Special/NormalChest/Count"), std::to_string(count - 1));

    const int64_t end = dm->UserData().nextNChestT;
    // Jumps to 90 seconds before the end. The 61 frames that follow give the page time for its
    // next refresh, because changing the clock alone does not redraw the label.
    now = end - 90;
    Step(61);
    EXPECT_EQ(TextOf("Panels/Special/NormalChest/Wait/Time"), StringUtil::GetLeftTimeString(90, false));
    now += 1;
    Step(61);
    EXPECT_EQ(TextOf("Panels/Special/NormalChest/Wait/Time"), StringUtil::GetLeftTimeString(89, false));
    // Exactly at the end counts as over: the chest can be opened at this second, not one later.
    now = end;
    Step(61);
    EXPECT_TRUE(page->normalChestButton->activeSelf());
    EXPECT_FALSE(page->normalChestDisabledButton->activeSelf());
}

// The last free chest of the day: after it the button stays disabled with no wait shown, and a
// press (the button's own or an ad that answers late) opens nothing and counts nothing.
TEST_F(ShopPageTest, NoFreeChestBelowZero) {
    int ads = 0;
    PlayerHooks::Get().showRewardAd = [&](RewardVideoType, std::function<void(bool)> callback) {
        ++ads;
        callback(true);
    };
    dm->UserData().chestCount = 1;
    page->ShowPage(0);
    Step();
    TapOn(Find("Panels/Special/NormalChest/Open"));
    EXPECT_EQ(dm->UserData().chestCount, 0);
    CloseRewards();
    now = dm->UserData().nextNChestT;  // the wait is over, the count is not
    Step(61);
    EXPECT_FALSE(page->normalChestButton->activeSelf());
    EXPECT_TRUE(page->normalChestDisabledButton->activeSelf());
    EXPECT_EQ(TextOf("Panels/Special/NormalChest/Wait/Time"), "");
    // Calls the handler directly, going round the disabled button, so the handler's own check of
    // the count is what is tested. The ad counter stays at 1, which shows that no second ad was
    // even asked for.
    page->OnClickNormalChest();
    EXPECT_EQ(ads, 1);
    EXPECT_FALSE(RewardsPop::Instance);
    EXPECT_EQ(dm->UserData().chestCount, 0);
    EXPECT_EQ(TextOf("Panels/Special/NormalChest/Count"), "0");
}

}  // namespace
