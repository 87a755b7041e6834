// The victory, defeat and level-clear popups from their layouts, driven by taps, with the real
// ad gate and, for the defeat, the battle it moves on.
#include <gtest/gtest.h>

#include <set>

#include "PopupFixture.h"
#include "screens/battle/DefeatPop.h"
#include "screens/battle/LevelClearPop.h"
#include "screens/battle/VictoryPop.h"
#include "screens/common/MessagePop.h"
#include "engine/ui/EventSystem.h"

namespace {

// The tests tap fixed screen points on the victory popup. The fixture keeps no popup of its own: a
// test that uses Open holds its own Opened, which must outlive the popup.
class VictoryTest : public PopupFixture {
protected:
    const engine::Vector2 kAdButton{360, 490};
    const engine::Vector2 kCloseButton{360, 370};

    // pop is a plain pointer and dangles once the popup is destroyed, so weak is what tells a test
    // whether it may still be used.
    struct Opened {
        VictoryPop* pop = nullptr;
        engine::Weak<VictoryPop> weak;
        int closes = 0;
    };
    /// The battle's way in: the hook, with a close callback that counts.
    void Open(Opened& o, RewardType type, int64_t value) {
        // The callback holds o by reference and runs when the popup closes, possibly many frames
        // after Open has returned.
        BattleHooks::Get().ShowVictoryPop(type, value, [&o] { ++o.closes; });
        o.pop = Find<VictoryPop>();
        ASSERT_NE(o.pop, nullptr);
        o.weak = o.pop;
    }
};

TEST_F(VictoryTest, ShowsTheRewardAndAMultiplierOfItsKind) {
    struct Case {
        RewardType type;
        int64_t value;
        const char* shown;
        int maxMulti;
    } cases[] = {{RewardType::COIN, 1000, "1,000", 7}, {RewardType::JEWEL, 40, "40", 5}};
    for (const Case& c : cases) {
        std::set<int> multis;
        // Sixty openings make it very likely that both ends of the range turn up. If the draw were
        // uniform over the six coin values 2 to 7, a given end would be missed with probability
        // (5/6)^60, about 2 in 100,000.
        for (int i = 0; i < 60; ++i) {
            VictoryPop* pop = VictoryPop::ShowPop(c.type, c.value);
            ASSERT_NE(pop, nullptr);
            multis.insert(pop->adMulti);
            EXPECT_EQ(pop->adText->text(), std::to_string(pop->adMulti) + "배 얻기");
            EXPECT_EQ(pop->coinRewardObj->activeSelf(), c.type == RewardType::COIN);
            EXPECT_EQ(pop->jewelRewardObj->activeSelf(), c.type == RewardType::JEWEL);
            // Both labels carry the amount whatever the kind; the active object decides which one
            // the player sees.
            EXPECT_EQ(pop->coinRewardText->text(), c.shown);
            EXPECT_EQ(pop->jewelRewardText->text(), c.shown);
            UEPopup::HideAllForReset();
        }
        // A std::set is sorted, so its first and last elements are the smallest and largest
        // multipliers drawn.
        EXPECT_EQ(*multis.begin(), 2);
        EXPECT_EQ(*multis.rbegin(), c.maxMulti);
    }
}

TEST_F(VictoryTest, PaysExactlyOnceWhateverEndsIt) {
    enum class End { Timer, CloseAt9_9, AdWatched };
    struct Case {
        const char* name;
        End end;
        RewardType type;
        int64_t paid;  // with adMulti 4 for the ad
    } cases[] = {{"timer", End::Timer, RewardType::COIN, 500},
                 {"close at 9.9 s", End::CloseAt9_9, RewardType::COIN, 500},
                 {"ad watched", End::AdWatched, RewardType::COIN, 2000},
                 {"jewels by timer", End::Timer, RewardType::JEWEL, 500}};
    // Called while no popup is open, so whatever time it takes does not run on a popup's
    // countdown.
    WaitForVideo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Payments add up over the cases, so each case compares against the balances it started
        // with.
        const int64_t coins = dm->Coin(), jewels = dm->Jewel();
        Opened o;
        Open(o, c.type, 500);
        // Replaces the drawn multiplier with a fixed one: the ad must pay 500 x 4 = 2000, while
        // the timer and the close button must ignore it and pay 500.
        o.pop->adMulti = 4;
        switch (c.end) {
            case End::Timer: StepSeconds(9.9); break;
            // Stops a little short so that the tap still lands before the ten-second timer pays by
            // itself.
            case End::CloseAt9_9: StepSeconds(9.85); Tap(kCloseButton); break;
            case End::AdWatched:
                // 14 frames are about 0.23 s, time for the popup to open before it is tapped.
                Step(14);
                Tap(kAdButton);
                ASSERT_NE(Find<RewardVideoPop>(), nullptr);
                break;
        }
        if (c.end == End::Timer) {
            EXPECT_FALSE(o.pop->Paid());  // not before 10 s
        }
        // A close pressed while it folds away must not pay again.
        StepUntil([&] { return o.pop->Paid(); }, 2.0);
        // weak is tested first because the popup may already be gone, which would leave o.pop
        // dangling.
        if (o.weak) o.pop->OnClickClose();
        ASSERT_TRUE(StepUntil([&] { return !o.weak; }, 12.0));
        const int64_t got = c.type == RewardType::COIN ? dm->Coin() - coins : dm->Jewel() - jewels;
        EXPECT_EQ(got, c.paid);
        // The other currency must not move, which catches a reward paid in the wrong kind.
        EXPECT_EQ(c.type == RewardType::COIN ? dm->Jewel() - jewels : dm->Coin() - coins, 0);
        EXPECT_EQ(o.closes, 1);
        WaitForVideo();
    }
}

TEST_F(VictoryTest, ARefusedAdStopsTheTimerUntilThePlayerCloses) {
    struct Case {
        const char* name;
        bool online;
    } cases[] = {{"video closed early", true}, {"offline", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetOnline(c.online);
        WaitForVideo();
        const int64_t coins = dm->Coin();
        // The popup waits with its timer stopped, and its close pays once.
        Opened again;
        Open(again, RewardType::COIN, 300);
        Step(14);
        Tap(kAdButton);
        if (c.online) {
            // Six frames in, the video is closed long before its end, so it earns no reward.
            Step(6);
            Tap(kVideoClose);
        }
        // Twelve seconds is past the ten-second timer, so a countdown still running would have
        // paid and closed the popup by now.
        StepSeconds(12.0);
        EXPECT_TRUE(again.weak);
        // cloased is set although the popup is still open and unpaid, so it does not mean that the
        // popup has gone. The defeat popup differs: there a refused ad leaves it false.
        EXPECT_TRUE(again.pop->cloased);
        EXPECT_EQ(dm->Coin(), coins);
        EXPECT_EQ(again.closes, 0);
        if (!c.online) Tap(kBackdrop);  // the network message goes first
        Step(10);
        Tap(kCloseButton);
        StepSeconds(0.5);
        EXPECT_EQ(dm->Coin(), coins + 300);
        EXPECT_FALSE(again.weak);
        EXPECT_EQ(again.closes, 1);
        UEPopup::HideAllForReset();
        SetOnline(true);
    }
}

TEST_F(VictoryTest, NeitherTheBackdropNorTheBackKeyClosesAResultPopup) {
    device().platformName = "Android";
    for (const char* path : {"UI/Popups/VictoryPop", "UI/Popups/DefeatPop"}) {
        SCOPED_TRACE(path);
        UEPopup* pop = path[11] == 'V' ? static_cast<UEPopup*>(VictoryPop::ShowPop(RewardType::COIN, 10))
                                       : DefeatPop::ShowPop(true, false);
        ASSERT_NE(pop, nullptr);
        EXPECT_FALSE(pop->canBackgroundClose);
        Step(14);
        Tap(kBackdrop);
        engine::Input::InjectBackKey();
        Step(3);
        EXPECT_TRUE(pop->Showing());
        UEPopup::HideAllForReset();
    }
}

TEST_F(VictoryTest, OpensOverAPopupAlreadyOpenSoItsButtonsTakeTheTaps) {
    // A message's layout sorts above the victory's; the victory opened after it must still be on top.
    MessagePop* message = MessagePop::ShowPop("?", "No", nullptr, "Yes", nullptr);
    ASSERT_NE(message, nullptr);
    Step(14);
    Opened o;
    Open(o, RewardType::COIN, 700);
    Step(14);
    for (engine::Vector2 button : {kAdButton, kCloseButton}) {
        // Looks up what lies under the button without pressing it. The front hit is the one that
        // would take the tap, so it must belong to the victory's hierarchy.
        const auto hits = engine::EventSystem::RaycastAll(button);
        ASSERT_FALSE(hits.empty());
        EXPECT_TRUE(hits.front().gameObject->transform()->IsChildOf(o.pop->transform())) << hits.front().gameObject->name();
    }
    const int64_t coins = dm->Coin();
    Tap(kCloseButton);
    ASSERT_TRUE(StepUntil([&] { return !o.weak; }, 2.0));
    EXPECT_EQ(dm->Coin() - coins, 700);
    EXPECT_EQ(o.closes, 1);
    // Closing the upper popup must leave the one beneath it open.
    EXPECT_TRUE(message->Showing());
    UEPopup::HideAllForReset();
}

TEST_F(VictoryTest, LevelClearUnfoldsStaysAndFoldsAwayByItselfInAbout2_4Seconds) {
    LevelClearPop* pop = LevelClearPop::ShowPop(12345);
    ASSERT_NE(pop, nullptr);
    engine::Weak<LevelClearPop> weak = pop;
    EXPECT_EQ(pop->coinRewardText->text(), "12,345");
    int frames = 0, shownAt = -1;
    // The popup destroys itself, which ends the loop; the cap of 400 frames, about 6.7 s, turns a
    // popup that stays into a failure instead of a hang.
    while (weak && frames < 400) {
        Step();
        ++frames;
        // Catches the first frame at full height. weak is checked again because the Step above may
        // have destroyed the popup.
        if (weak && shownAt < 0 && pop->popBody->localScale().y == 1.0f) shownAt = frames;
    }
    // Allows 1.5 frames either way, so frames 11 to 13 pass. If full height is not reached,
    // shownAt stays -1 and the check fails.
    EXPECT_NEAR(shownAt / 60.0, 0.2, 1.5 / 60.0);
    // 2.4 s is 144 frames, and 142 to 146 pass.
    EXPECT_NEAR(frames / 60.0, 2.4, 2.5 / 60.0);
    EXPECT_FALSE(UEPopup::HasPopup());
}

class DefeatTest : public PopupFixture {
protected:
    const engine::Vector2 kContinue{360, 550};  // the ad and the jewel continue share the place
    const engine::Vector2 kRestart{360, 410};

    /// The fence falls on `level`; the defeat popup opens a second later.
    DefeatPop* Lose() {
        // Reports the fence as destroyed directly, so no monster has to reach it.
        manager->PostFenceDestroyed(manager->Fence());
        return WaitOpen<DefeatPop>(1.5);
    }
    // CreateBattle comes first because it fills in manager, which StartGame and Lose need.
    void SetUp() override {
        CreateBattle();
        manager->StartGame();
        Step();
    }
};

TEST_F(DefeatTest, OffersTheContinuesTheLevelStillAllowsAndContinuesWithTheFenceRestored) {
    // The rows run in one battle and build on each other: the first continue uses up the ad offer,
    // the second the jewel offer, and the third defeat has neither left.
    struct Step_ {
        const char* name;
        bool ad, jewel;
    } steps[] = {{"first defeat", true, false}, {"second defeat", false, true}, {"third defeat", false, false}};
    dm->AddJewel(60, CurrencyLocation::NONE);
    const int64_t jewels = dm->Jewel();
    for (const Step_& s : steps) {
        SCOPED_TRACE(s.name);
        DefeatPop* pop = Lose();
        ASSERT_NE(pop, nullptr);
        engine::Weak<DefeatPop> weak = pop;
        EXPECT_EQ(pop->adContinueBtn->activeSelf(), s.ad);
        EXPECT_EQ(pop->jewelContinueBtn->activeSelf(), s.jewel);
        // The price is filled in even while the jewel button is hidden.
        EXPECT_EQ(pop->priceText->text(), "50");
        if (!s.ad && !s.jewel) break;
        WaitForVideo();
        Tap(kContinue);
        if (s.ad) {
            // The video has to run out before the defeat popup can close.
            ASSERT_TRUE(StepUntil([&] { return !Find<RewardVideoPop>(); }, 2.0));
        }
        ASSERT_TRUE(StepUntil([&] { return !weak; }, 1.0));
        EXPECT_FALSE(manager->IsGameOver());
        EXPECT_EQ(manager->Fence()->CurHp(), dm->GetFenceHp());
    }
    // Both continues are counted, but only the jewel one costs: 50 of the balance read after the
    // 60 were added.
    EXPECT_EQ(dm->UserData().contCnt, 2);
    EXPECT_EQ(dm->Jewel(), jewels - 50);
}

TEST_F(DefeatTest, AJewelContinueNeedsFiftyJewels) {
    // Set before the defeat, so the popup opens as on a second defeat, with the jewel continue at
    // kContinue.
    dm->UserData().contCnt = 1;
    DefeatPop* pop = Lose();
    ASSERT_NE(pop, nullptr);
    // Leaves 49 jewels, one short of the price.
    dm->UseJewel(dm->Jewel() - 49, CurrencyLocation::NONE);
    Tap(kContinue);
    Step(15);
    EXPECT_TRUE(pop->Showing());
    EXPECT_TRUE(manager->IsGameOver());
    EXPECT_EQ(dm->Jewel(), 49);
    EXPECT_EQ(Find<MessagePop>(), nullptr);  // no message either

    dm->AddJewel(1, CurrencyLocation::NONE);
    Tap(kContinue);
    EXPECT_EQ(dm->Jewel(), 0);
    EXPECT_FALSE(manager->IsGameOver());
    EXPECT_EQ(dm->UserData().contCnt, 2);
    // Called directly, since the popup has already accepted a continue; the count must stay at 2.
    pop->OnClickContinueJewel();  // a second tap while it closes
    EXPECT_EQ(dm->UserData().contCnt, 2);
}

TEST_F(DefeatTest, RestartReplaysAnOrdinaryLevelAndSendsABossLevelBackOne) {
    int boss = 0;
    for (int lv = 2; lv < 60 && boss == 0; ++lv) {
        if (dm->IsBossLevel(80001, lv)) boss = lv;
    }
    // Keeps the level before the boss at 2 or higher. With a boss at 10, the cases would expect 9
    // to replay 9 and 10 to fall back to 9.
    ASSERT_GT(boss, 2);
    struct Case {
        int level;
        int after;
        bool byTimer;
    } cases[] = {{boss - 1, boss - 1, false}, {boss, boss - 1, false}, {boss - 1, boss - 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        manager->StartNewLevel(c.level);
        Step();
        DefeatPop* pop = Lose();
        ASSERT_NE(pop, nullptr);
        engine::Weak<DefeatPop> weak = pop;
        if (c.byTimer) {
            // Both continues used: neither shows, and after 10 s the level restarts by itself.
            StepSeconds(9.5);
            EXPECT_TRUE(manager->IsGameOver());
            // Brings the wait to 9.9 s; the StepUntil below allows up to one more second for the
            // countdown to pass ten.
            StepSeconds(0.4);
        } else {
            Tap(kRestart);
        }
        ASSERT_TRUE(StepUntil([&] { return !weak; }, 1.0));
        EXPECT_EQ(dm->UserData().elv, c.after);
        EXPECT_EQ(dm->UserData().contCnt, 0);
        EXPECT_FALSE(manager->IsGameOver());
    }
}

TEST_F(DefeatTest, AFailedAdAtSixSecondsLeavesFourUntilTheRestart) {
    const int level = dm->UserData().elv;
    DefeatPop* pop = Lose();
    ASSERT_NE(pop, nullptr);
    engine::Weak<DefeatPop> weak = pop;
    // accTime has already run while the popup opened, so only the rest is stepped: from 0.3 it
    // would be 5.7 s.
    StepSeconds(6.0 - pop->accTime);
    SetOnline(false);
    Tap(kContinue);  // the gate refuses: the countdown goes on from where it was
    EXPECT_FALSE(pop->cloased);
    UEPopup* message = Find<MessagePop>();
    ASSERT_NE(message, nullptr);
    const float at = pop->accTime;
    EXPECT_NEAR(at, 6.0f, 0.1f);
    // From 6.0 this is 3.9 s, still short of ten. The 0.2 s that follow cross it, whereas a
    // countdown started afresh would need ten more seconds.
    StepSeconds(9.9 - at);
    EXPECT_TRUE(weak);
    EXPECT_TRUE(manager->IsGameOver());
    StepSeconds(0.2);
    EXPECT_FALSE(manager->IsGameOver());
    EXPECT_EQ(dm->UserData().elv, level);
    // Zero tells a restart from a continue, which would have raised the count.
    EXPECT_EQ(dm->UserData().contCnt, 0);
}

}  // namespace
