// The upgrade page through taps: a coin purchase saved on the device at once and sent when the
// page closes, the jewel prompt, and what a row shows (prices, percentages, the maximum).
#include "LobbyFixture.h"
#include "base/Format.h"
#include "core/NumberUtil.h"
#include "screens/lobby/UpgradePage.h"

namespace {

// Buys upgrades by tapping the price buttons and checks the level, the currency and the row's
// texts. A purchase is written to the device straight away, while the server save waits until the
// page closes; `sent` collects those saves so that tests can tell the two apart. Rows draw from
// the player's upgrades, so a test that sets a level directly has to call the row's `RefreshData`
// before reading its texts.
class UpgradePageTest : public LobbyFixture {
protected:
    UpgradePageTest() {
        PlayerHooks& hooks = PlayerHooks::Get();
        hooks.serverReady = [] { return true; };
        hooks.saveDataAll = [this](std::vector<SavedKind> kinds, std::function<void(int, int)> done) {
            // Reduced to plain data types, which can be compared with an expected list.
            sent.push_back(FlagsOf(kinds));
            // Answers at once, so a save is complete within the tap that caused it.
            if (done) done(0, 200);
        };
    }
    UpgradePage* Open() {
        page = OpenPage<UpgradePage>("UI/Pages/UpgradePage");
        return page;
    }
    // Searches by id, because the page orders its rows by the design data's `order`. Gives null
    // when no row matches.
    UpgradePageItem* Item(UpgradeID id) const {
        for (const auto& item : page->itemList) {
            if (item && item->upgradeId == static_cast<int>(id)) return item.get();
        }
        return nullptr;
    }

    UpgradePage* page = nullptr;
    std::vector<std::vector<DataType>> sent;
};

TEST_F(UpgradePageTest, CoinPurchaseIsStoredAtOnceAndSentWhenThePageCloses) {
    Open();
    UpgradePageItem* item = Item(UpgradeID::SOLDIER_MERGE_PLUS_1_COIN);
    ASSERT_NE(item, nullptr);
    UpgradeData& upgrade = *dm->GetUpgrade(static_cast<int>(UpgradeID::SOLDIER_MERGE_PLUS_1_COIN));
    // Taken before the purchase, since the cost depends on the level. Adding exactly this amount
    // leaves 0 coins, which sets up the refusal tested further down.
    const int64_t cost = UpgradePageItem::Cost(upgrade);
    dm->AddCoin(cost, CurrencyLocation::NONE);
    EXPECT_EQ(item->coinPriceText->text(), base::FormatN0(cost));
    EXPECT_TRUE(item->coinPriceObj->activeSelf());
    EXPECT_FALSE(item->jewelPriceObj->activeSelf());

    Tap(item->coinPriceObj);
    EXPECT_EQ(upgrade.lv, 1);
    EXPECT_EQ(dm->Coin(), 0);
    EXPECT_TRUE(page->needSave);
    EXPECT_NE(Stored(Pref::DATA_UPGRADE).find("\"id\":40001,\"lv\":1"), std::string::npos) << Stored(Pref::DATA_UPGRADE);
    EXPECT_TRUE(sent.empty());  // the purchase itself stays on the device
    EXPECT_EQ(item->levelText->text(), LanguageManager::Instance()->GetLevelText() + " 1");

    // Short of coins: the shop offer, and nothing bought.
    Tap(item->coinPriceObj);
    ASSERT_NE(Message(), nullptr);
    EXPECT_EQ(Message()->msgText->text(), Text(LanguageID::MSG_NOT_ENOUGH_COIN));
    Answer(false);
    EXPECT_EQ(upgrade.lv, 1);
    // Declining the offer must not lead to the shop.
    EXPECT_TRUE(shopTabs.empty());

    Tap(Child(page, "Body/Header/Close"));
    EXPECT_FALSE(page->IsOpen());
    ASSERT_EQ(sent.size(), 1u);
    // One save for the whole visit, holding the user data and the upgrades.
    EXPECT_EQ(sent[0], (std::vector<DataType>{DataType::User, DataType::Upgrade}));
}

TEST_F(UpgradePageTest, JewelPurchaseAsksFirstUnlessItIsFree) {
    Open();
    UpgradePageItem* item = Item(UpgradeID::SOLDIER_CREATE_PLUS_1_JEWEL);
    ASSERT_NE(item, nullptr);
    UpgradeData& upgrade = *item->Data();
    const int64_t cost = UpgradePageItem::Cost(upgrade);
    // A cost of zero would skip the prompt this part is about.
    ASSERT_GT(cost, 0);
    dm->AddJewel(cost, CurrencyLocation::NONE);
    Tap(item->jewelPriceObj);
    ASSERT_NE(Message(), nullptr);
    EXPECT_EQ(Message()->msgText->text(), Text(LanguageID::MSG_ASK_USE_JEWEL));
    Answer(true);
    EXPECT_EQ(upgrade.lv, 1);
    EXPECT_EQ(dm->Jewel(), 0);

    // A level that costs nothing: no prompt, and the label says so.
    upgrade.lv = 1 - upgrade.Spec()->price / upgrade.Spec()->inc_price;
    // The cost is price + (lv - 1) * inc_price, so the level set above brings it to zero. With a
    // price of 100 and an increase of 50 it is 1 - 2 = -1, and 100 - 2 * 50 = 0. This works only
    // if the price divides evenly by the increase, which the ASSERT makes sure of.
    ASSERT_EQ(UpgradePageItem::Cost(upgrade), 0);
    item->RefreshData();
    EXPECT_EQ(item->jewelPriceText->text(), UpgradePageItem::FREE_TEXT);
    const int lv = upgrade.lv;
    Tap(item->jewelPriceObj);
    EXPECT_EQ(Message(), nullptr);
    // The level rose with no message on screen, so the tap bought directly.
    EXPECT_EQ(upgrade.lv, lv + 1);
}

TEST_F(UpgradePageTest, RowsShowOrderCostsPercentagesAndTheMaximum) {
    Open();
    std::vector<UpgradeData>& upgrades = dm->Upgrades();
    // Strictly rising, so two upgrades sharing one `order` would fail as well.
    for (size_t i = 1; i < upgrades.size(); ++i) EXPECT_LT(upgrades[i - 1].Spec()->order, upgrades[i].Spec()->order);
    ASSERT_EQ(page->itemList.size(), upgrades.size());

    UpgradeData& upgrade = *dm->GetUpgrade(static_cast<int>(UpgradeID::SOLDIER_MERGE_PLUS_1_COIN));
    const UpgradeMetaData& meta = *upgrade.Spec();
    upgrade.lv = 1;
    EXPECT_EQ(UpgradePageItem::Cost(upgrade), meta.price);
    upgrade.lv = 3;
    // Level 1 costs the base price and each level above it adds one increase, so level 3 adds two.
    EXPECT_EQ(UpgradePageItem::Cost(upgrade), meta.price + 2 * meta.inc_price);

    // The merge bonus shows the coin and jewel upgrades together, as the battle uses it.
    dm->GetUpgrade(static_cast<int>(UpgradeID::SOLDIER_MERGE_PLUS_1_JEWEL))->lv = 2;
    UpgradePageItem* item = Item(UpgradeID::SOLDIER_MERGE_PLUS_1_COIN);
    item->RefreshData();
    // The expected text is built from the same rate function and rounding, so the test follows the
    // design data instead of fixed numbers.
    EXPECT_EQ(item->valueText->text(),
              base::FloatToString(NumberUtil::RoundFloat(dm->GetSoldierMergePlusRate() * 100.0f, 2)) + "%");
    EXPECT_EQ(item->addValueCoinText->text(), "+" + base::FloatToString(NumberUtil::RoundFloat(meta.inc_value * 100, 2)) + "%");

    upgrade.lv = meta.max_lv;
    item->RefreshData();
    EXPECT_EQ(item->levelText->text(), LanguageManager::Instance()->GetLevelText() + " " + std::to_string(meta.max_lv));
    EXPECT_TRUE(item->maxLvObj->activeSelf());
    // At the maximum neither price may be offered, as there is no further level to buy.
    EXPECT_FALSE(item->coinPriceObj->activeSelf());
    EXPECT_FALSE(item->jewelPriceObj->activeSelf());
}

TEST_F(UpgradePageTest, PercentGainOfOnePointFive) {
    // A copy, because the shipped document is a shared constant that other tests read too.
    ServerSpecData doc = ShippedDocument();
    for (UpgradeMetaData& row : doc.Upgrade) {
        // 0.015 has no exact binary form, so the percentage has to be rounded before printing.
        // Rounding to whole percents would show 2 instead of 1.5.
        if (row.id == static_cast<int>(UpgradeID::FENCE_HP_UP_COIN)) row.inc_value = 0.015f;
    }
    spec->SetServerSpecData(std::move(doc));
    // Each upgrade has to take up its row from the replaced document, and before the page opens
    // and draws.
    for (UpgradeData& upgrade : dm->Upgrades()) upgrade.UpdateSpecData();
    Open();
    UpgradePageItem* item = Item(UpgradeID::FENCE_HP_UP_COIN);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->addValueCoinText->text(), "+1.5%");
    // Only the coin upgrade's row was changed, so this label too must come from the item's own
    // upgrade.
    EXPECT_EQ(item->addValueJewelText->text(), "+1.5%");
}

}  // namespace
