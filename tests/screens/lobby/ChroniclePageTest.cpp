// The chronicle page through taps: the profile, the free first nickname and the paid rename, the
// VIP offer, both sides of a level reward with and without the pass, the rows' gauge, and the
// development panel that only a development run has.
#include "LobbyFixture.h"
#include "screens/lobby/ChroniclePage.h"
#include "screens/lobby/dev/ChronicleDevPanel.h"
#include "screens/popups/LobbyPopupComponents.h"
#include "screens/popups/NameChangePop.h"

namespace {

// Drives the chronicle page with injected taps and checks the outcome on the page's own objects,
// in the player data held by `dm`, and in places in the JSON last stored on the device. `Open()`
// has to run before `Row()`, since it is what fills `page`. The tests prepare player data before
// opening, and refresh or reopen the page when a later change has to be redrawn. Reward popups are
// replaced by a recorder, so `shownRewards` is the running list of what was claimed, in order.
class ChroniclePageTest : public LobbyFixture {
protected:
    ChroniclePageTest() {
        RegisterLobbyPopupComponents();
        WireCommonPopupHooks();
        WireLobbyPopupHooks();
        // Assigned after the Wire calls so that this recorder is the one in place, whatever hooks
        // they install.
        PlayerHooks::Get().showRewards = [this](const std::string& title, const std::vector<RewardData>& rewards,
                                                PlayerHooks::Action) { shownRewards.push_back({title, rewards}); };
        // With a name already chosen, no name prompt opens over the page and takes the taps; the
        // nickname test sets this back to false.
        dm->UserData().nickChanaged = true;
    }
    /// The name popup on screen; `name` accepted as its checks and the server would.
    void AcceptName(const std::string& name) {
        NameChangePop* pop = engine::FindObjectOfType<NameChangePop>();
        // A failed ASSERT leaves only this helper, not the calling test. The callers therefore
        // assert on `nameRequests` straight afterwards, which stops the test when no popup was
        // found.
        ASSERT_NE(pop, nullptr);
        // Read while the popup is still there, before it is closed below.
        nameRequests.push_back(pop->isFree);
        pop->changed(name);
        pop->OnClickClose();
        Step(14);
    }
    ChroniclePage* Open() {
        page = OpenPage<ChroniclePage>("UI/Pages/ChroniclePage");
        return page;
    }
    // `at()` throws for an index past the end, so a row that was never built fails the test
    // instead of reading outside the list.
    LevelRewardItem* Row(int index) const { return page->rewardItems.at(static_cast<size_t>(index)).get(); }
    LevelRewardData& Reward(int index) { return dm->LevelRewards().at(static_cast<size_t>(index)); }

    ChroniclePage* page = nullptr;
    std::vector<bool> nameRequests;
};

TEST_F(ChroniclePageTest, ProfileAndVipOffer) {
    dm->Heroes()[0].have = true;
    dm->Heroes()[3].have = true;
    dm->UserData().bestlv = 42;
    Open();
    EXPECT_EQ(page->nameText->text(), dm->UserData().nickName);
    EXPECT_EQ(page->heroCountText->text(), "2");
    EXPECT_EQ(page->bestLvText->text(), "42");
    EXPECT_EQ(page->rewardItems.size(), dm->LevelRewards().size());
    EXPECT_EQ(Row(0)->pointText->text(), "10레벨 돌파");
    // An ASSERT because the buy button sits under this object and `Tap` needs its target to be
    // active.
    ASSERT_TRUE(page->vipObj->activeSelf());
    Tap(Child(page, "Body/Vip/Buy"));
    EXPECT_TRUE(dm->HasPurchaseRecord(PurchaseProductID::zrn_vip_pass_01));
    EXPECT_FALSE(page->vipObj->activeSelf());
    EXPECT_NE(Stored(Pref::DATA_PURCHASE_RECORD).find("zrn_vip_pass_01"), std::string::npos);
}

TEST_F(ChroniclePageTest, FirstNicknameIsFreeAndARenameCostsJewels) {
    dm->UserData().nickChanaged = false;
    // 150 jewels tell the two cases apart: the free first name leaves 150, and the later rename
    // takes 100 and leaves 50.
    dm->AddJewel(150, CurrencyLocation::NONE);
    Open();
    AcceptName("바람");
    ASSERT_EQ(nameRequests, std::vector<bool>{true});
    EXPECT_EQ(dm->UserData().nickName, "바람");
    EXPECT_TRUE(dm->UserData().nickChanaged);
    EXPECT_EQ(dm->Jewel(), 150);
    EXPECT_NE(Stored(Pref::DATA_USER).find("\"nickChanaged\":true"), std::string::npos);

    page->Hide();
    page->ShowPage();  // chosen once: no prompt on the next opening
    // Gives a prompt time to appear, so that finding none below means something.
    Step(14);
    EXPECT_EQ(engine::FindObjectOfType<NameChangePop>(), nullptr);

    Tap(Child(page, "Body/Profile/Rename"));
    AcceptName("구름");
    ASSERT_EQ(nameRequests, (std::vector<bool>{true, false}));
    EXPECT_EQ(dm->UserData().nickName, "구름");
    EXPECT_EQ(dm->Jewel(), 50);
}

TEST_F(ChroniclePageTest, LevelRewardBothSidesWithAndWithoutThePass) {
    // Row 0: 5,000 coins for everyone, 50 jewels with the pass, from level 10.
    dm->UserData().bestlv = 9;
    // Opened at level 9, one short of the row's level 10, to test the boundary from below.
    Open();
    LevelRewardItem* row = Row(0);
    EXPECT_TRUE(row->offObj->activeSelf());
    EXPECT_TRUE(row->nor.blockObj->activeSelf());
    EXPECT_TRUE(row->nor.coinObj->activeSelf());
    EXPECT_FALSE(row->nor.jewelObj->activeSelf());
    EXPECT_EQ(row->nor.coinText->text(), "5000");
    EXPECT_TRUE(row->vip.jewelObj->activeSelf());
    Tap(Child(row, "Nor"));
    ASSERT_NE(Toast(), nullptr);
    EXPECT_EQ(Toast()->msgText->text(), LevelRewardItem::MSG_NOT_YET);
    EXPECT_EQ(Reward(0).nor, "N");
    StepSeconds(2);  // the toast folds away

    dm->UserData().bestlv = 10;
    // The row was drawn for level 9, so the page has to be refreshed before it shows the new
    // level. The row is then looked up again rather than relying on the old pointer.
    page->RefreshData();
    row = Row(0);
    EXPECT_FALSE(row->offObj->activeSelf());
    Tap(Child(row, "Nor"));
    EXPECT_EQ(Reward(0).nor, "Y");
    EXPECT_EQ(dm->Coin(), 5000);
    ASSERT_EQ(shownRewards.size(), 1u);
    EXPECT_EQ(shownRewards[0].title, Text(LanguageID::MSG_GET_REWARD));
    EXPECT_EQ(shownRewards[0].rewards, (std::vector<RewardData>{{RewardType::COIN, 0, 5000, false, false}}));
    EXPECT_TRUE(row->nor.doneObj->activeSelf());
    EXPECT_NE(Stored(Pref::DATA_LVREWARD).find("\"nor\":\"Y\""), std::string::npos);
    Tap(Child(row, "Nor"));  // taken: nothing more
    EXPECT_EQ(dm->Coin(), 5000);

    Tap(Child(row, "Vip"));  // no pass: nothing at all
    EXPECT_EQ(Reward(0).vip, "N");
    EXPECT_EQ(shownRewards.size(), 1u);
    // This can only hold because the earlier toast was given two seconds to go; otherwise it could
    // still be found here.
    EXPECT_EQ(Toast(), nullptr);

    dm->AddPurchaseRecord(PurchaseProductID::zrn_vip_pass_01);
    // The row was drawn without the pass and the test asks for no refresh, so the claim has to go
    // by the purchase record as it stands at the tap.
    Tap(Child(row, "Vip"));
    EXPECT_EQ(Reward(0).vip, "Y");
    EXPECT_EQ(dm->Jewel(), 50);
    ASSERT_EQ(shownRewards.size(), 2u);
    EXPECT_EQ(shownRewards[1].rewards, (std::vector<RewardData>{{RewardType::JEWEL, 0, 50, false, false}}));
    EXPECT_TRUE(row->vip.doneObj->activeSelf());
}

TEST_F(ChroniclePageTest, RandomCardsAndChestRewardsReachTheHeroes) {
    // Row 2: three random cards for everyone; row 1's pass reward is a chest.
    dm->UserData().bestlv = 30;
    dm->AddPurchaseRecord(PurchaseProductID::zrn_vip_pass_01);
    Open();
    EXPECT_EQ(Row(2)->nor.cardRandomText->text(), "랜덤카드 3");
    // The heroes are picked at random, so the test compares the sum of all cards before and after
    // instead of looking at one hero.
    int before = 0;
    for (const HeroData& hero : dm->Heroes()) before += hero.card;
    Tap(Child(Row(2), "Nor"));
    int after = 0;
    for (const HeroData& hero : dm->Heroes()) after += hero.card;
    EXPECT_EQ(after - before, 3);
    ASSERT_EQ(shownRewards.size(), 1u);
    ASSERT_EQ(shownRewards[0].rewards.size(), 3u);
    // The random reward reaches the popup already resolved: three entries of one card each, not
    // one random-card entry with a count of 3.
    for (const RewardData& reward : shownRewards[0].rewards) {
        EXPECT_EQ(reward.reward_type, RewardType::CARD);
        EXPECT_EQ(reward.count, 1);
        EXPECT_TRUE(reward.isPiece);
    }

    EXPECT_TRUE(Row(1)->vip.chestObj->activeSelf());
    Tap(Child(Row(1), "Vip"));
    EXPECT_EQ(Reward(1).vip, "Y");
    ASSERT_EQ(shownRewards.size(), 2u);
    // What the chest holds is not fixed, so only the fact that it gave something is checked.
    EXPECT_FALSE(shownRewards[1].rewards.empty());
}

// The arguments are the best level, then the previous, own and next reward levels. For 10, 20, 30
// the gauge runs from midpoint 15 to midpoint 25 and is half full at 20. Level 17 gives (17 - 15)
// / 10 = 0.2, and 22 gives 0.7.
TEST(LevelRewardGage, FillsFromMidpointToMidpoint) {
    struct Case {
        int bestlv;
        float fill;
    };
    for (Case c : {Case{0, 0}, Case{10, 0}, Case{15, 0}, Case{17, 0.2f}, Case{20, 0.5f}, Case{22, 0.7f}, Case{25, 1},
                   Case{30, 1}, Case{99, 1}}) {
        EXPECT_NEAR(LevelRewardItem::GageFill(c.bestlv, 10, 20, 30), c.fill, 1e-5f) << "best level " << c.bestlv;
    }
    // Neighbours on the same level: the empty stretch counts as passed once reached.
    EXPECT_FLOAT_EQ(LevelRewardItem::GageFill(9, 10, 10, 20), 0);
    // The lower half spans 10 to 10 and is full as soon as 10 is reached, while the upper half,
    // from 10 to 15, has only begun: 0.5 in all.
    EXPECT_FLOAT_EQ(LevelRewardItem::GageFill(10, 10, 10, 20), 0.5f);
    // Here the upper half is the empty one. The lower runs from 5 to 10, and level 15 is past
    // both.
    EXPECT_FLOAT_EQ(LevelRewardItem::GageFill(15, 0, 10, 10), 1);
}

TEST_F(ChroniclePageTest, DevelopmentPanelOnlyInADevelopmentRun) {
    Open();
    EXPECT_EQ(page->body->GetComponentInChildren<ChronicleDevPanel>(true), nullptr);
    page->Hide();

    // Raised on a page that has already been opened once, so the panel has to be added by a later
    // `ShowPage`, not just by `Init`.
    device().editor = true;
    page->ShowPage();
    Step(2);
    auto* panel = page->body->GetComponentInChildren<ChronicleDevPanel>(true);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->toggleText->text(), "SHOW");
    Tap(Child(panel, "Toggle"));
    EXPECT_TRUE(page->showEdit);
    EXPECT_EQ(panel->toggleText->text(), "HIDE");
    // Three groups of buttons in a fixed order. The indexes below depend on it: 4 falls in the
    // first group, and 6 + 30 + 2 is the third button of the last.
    EXPECT_EQ(panel->buttonsTransform->childCount(), 6 + 30 + 11);
    engine::GameObject* coin = panel->buttonsTransform->GetChild(4)->gameObject();
    Tap(coin);
    EXPECT_EQ(dm->Coin(), 500000);
    // Without a battle a soldier button queues the soldier for the board.
    Tap(panel->buttonsTransform->GetChild(6 + 30 + 2)->gameObject());
    EXPECT_FALSE(dm->SoldierInfo().queue.empty());

    page->Hide();
    page->ShowPage();
    Step();
    // Opening again must reuse the panel, not add a second one.
    EXPECT_EQ(page->body->GetComponentsInChildren<ChronicleDevPanel>(true).size(), 1u);
}

}  // namespace
