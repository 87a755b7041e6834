// GameManager: screen settings, the ready flag, StartGame, the buff countdown and the day change.
#include <gtest/gtest.h>

#include <optional>

#include "engine/platform/Application.h"
#include "engine/time/Time.h"
#include "PlayerFixture.h"
#include "player/GameManager.h"

namespace {

// Tests the manager through what it sends out: the constructor swaps the player hooks for lambdas
// that record into the fields below, so a test can check which kinds were saved, what the buffs
// were at that moment and which popups were asked for. Time is driven by the test, with Today()
// for the calendar and Step or StepWith for frames.
class GameManagerTest : public PlayerFixture {
protected:
    // The document is loaded before the player data is created. SetDataLoaded is deliberately left
    // to the tests, because the switch from not ready to ready is itself checked.
    GameManagerTest() {
        LoadShippedDocument();
        dm->CreateAllData(3);
        PlayerHooks& hooks = PlayerHooks::Get();
        hooks.serverReady = [] { return true; };
        // Copies the buff times at the moment of the save, so a test can see the order in which
        // buffs expired within one frame. The second argument is ignored, so no completion
        // callback ever runs here.
        hooks.saveDataAll = [this](std::vector<SavedKind> kinds, auto) {
            saves.push_back(FlagsOf(kinds));
            buffsAtSave.push_back(dm->TimeData());
        };
        hooks.refreshGameUI = [this] { ++refreshes; };
        // Keeps the closing action instead of running it. The popup counts as open until a test
        // calls closeRewards, which lets it check what must wait for the closing.
        hooks.showRewards = [this](const std::string& title, const std::vector<RewardData>& rewards,
                                   PlayerHooks::Action onClosed) {
            rewardTitles.push_back(title);
            rewardLists.push_back(rewards);
            closeRewards = std::move(onClosed);
        };
        hooks.showEventLogin = [this] { ++eventLoginPops; };
    }
    GameManager* AddManager() { return Create("GameManager", root)->AddComponent<GameManager>(); }
    /// The game scene is there: the manager ticks buffs and the day every frame.
    void InGame() { PlayerHooks::Get().inGameExists = [] { return true; }; }
    // Sets the clock one hour into the given day, clear of midnight on both sides. Day 5 becomes 5
    // × 86400 + 3600 seconds, which still counts as day 5.
    void Today(int64_t day) {
        PlayerClock::SetSource([day] { return day * PlayerClock::SECONDS_PER_DAY + 3600; });
    }

    std::vector<std::vector<DataType>> saves;
    // Runs parallel to saves: entry i holds the buffs as they were during save i. A test that
    // clears one and not the other loses this pairing.
    std::vector<TimeData> buffsAtSave;
    int refreshes = 0;
    std::vector<std::string> rewardTitles;
    std::vector<std::vector<RewardData>> rewardLists;
    PlayerHooks::Action closeRewards;
    int eventLoginPops = 0;
    const std::vector<DataType> timeOnly{DataType::Time};
    // The kinds written by a day change. Vectors are compared element by element, so the order
    // matters here as well as the content.
    const std::vector<DataType> dayKinds{DataType::User, DataType::TimeReward, DataType::DailyMission,
                                         DataType::DailyShop};
};

}  // namespace

TEST_F(GameManagerTest, AppliesFrameRateAndScreenSleep) {
    struct Case {
        // An empty optional means the preference is never written, so the first case checks the
        // defaults: 60 frames per second and the system's own sleep setting.
        std::optional<int> fps;
        std::optional<bool> keepOn;
        int frameRate;
        int sleep;
    } cases[] = {
        {std::nullopt, std::nullopt, 60, engine::Screen::SystemSetting},
        {30, true, 30, engine::Screen::NeverSleep},
        {120, false, 120, engine::Screen::SystemSetting},
    };
    for (const auto& c : cases) {
        // A fresh store for each case; otherwise the values saved by the case before would hide a
        // missing default.
        Preference::UseStore(PrefsStore::OpenInMemory());
        if (c.fps) Preference::SavePreference(Pref::FPS, *c.fps);
        if (c.keepOn) Preference::SavePreference(Pref::KEEP_SCREEN_ON, *c.keepOn);
        engine::GameObject* go = Create("GameManager");
        // No frame is stepped between adding the component and the checks, so the settings must be
        // applied while it is being added.
        auto* manager = go->AddComponent<GameManager>();
        EXPECT_EQ(engine::Application::targetFrameRate(), c.frameRate);
        EXPECT_EQ(engine::Screen::sleepTimeout(), c.sleep);
        EXPECT_FALSE(manager->IsReady());
        // Removes the manager at once rather than at the end of a frame, so the next case starts
        // without the old one.
        engine::DestroyImmediate(go);
    }
}

TEST_F(GameManagerTest, BecomesReadyOnceThePlayerDataIsLoaded) {
    GameManager* manager = AddManager();
    // Frames alone do not make the manager ready. Once the data is marked as loaded, a single
    // further frame is enough.
    Step(5);
    EXPECT_FALSE(manager->IsReady());
    dm->SetDataLoaded();
    Step();
    EXPECT_TRUE(manager->IsReady());
}

TEST_F(GameManagerTest, StartGameStartsTheLevelOrFirstTheHeroChoice) {
    GameManager* manager = AddManager();
    int started = 0;
    PlayerHooks::Action heroSelectClosed;
    PlayerHooks::Get().startGame = [&] { ++started; };
    PlayerHooks::Get().showHeroSelect = [&](PlayerHooks::Action onClosed) { heroSelectClosed = std::move(onClosed); };

    // With a level already reached, the game starts directly: no hero choice is shown and nothing
    // is saved.
    dm->UserData().elv = 12;
    manager->StartGame();
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(heroSelectClosed);
    EXPECT_TRUE(saves.empty());

    // Level 0 marks a player who has not begun. StartGame then only opens the hero choice and
    // hands it the rest of the work as the closing action.
    dm->UserData().elv = 0;
    manager->StartGame();
    EXPECT_EQ(started, 1);  // waits for the choice
    ASSERT_TRUE(heroSelectClosed);
    // Closing the choice moves elv and tuto from 0 to 1, saves the user data once and only then
    // counts as a second start.
    heroSelectClosed();
    EXPECT_EQ(dm->UserData().elv, 1);
    EXPECT_EQ(dm->UserData().tuto, 1);
    EXPECT_EQ(started, 2);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0], std::vector<DataType>{DataType::User});
    EXPECT_TRUE(manager->IsFinishTutorial());
}

TEST_F(GameManagerTest, LocksFollowTheSoldierAndBestLevels) {
    GameManager* manager = AddManager();
    EXPECT_TRUE(manager->IsUpgradeLoecked());
    EXPECT_TRUE(manager->IsRecordLoecked());
    EXPECT_FALSE(manager->IsFinishTutorial());
    // Both levels are raised together, so this shows that 10 is enough to open the two locks, but
    // not which level belongs to which lock.
    dm->UserData().soMaxLv = 10;
    dm->UserData().bestlv = 10;
    EXPECT_FALSE(manager->IsUpgradeLoecked());
    EXPECT_FALSE(manager->IsRecordLoecked());
}

TEST_F(GameManagerTest, ABuffEndsAtExactlyZeroSavesOnceAndBringsBackTheSkillMark) {
    AddManager();
    InGame();
    // Set to true beforehand so that the reset to false caused by the expiring buff can be seen.
    Preference::SavePreference(Pref::CONTENTS_SKILL, true);
    dm->TimeData().doubleAtk = 0.01f;
    dm->TimeData().doubleCoin = 5;
    // One frame of 0.02 s is longer than the 0.01 s left. The buff must stop at 0 and not at
    // -0.01, while the coin buff goes from 5 to 4.98.
    StepWith(1, 0.02);
    EXPECT_EQ(dm->TimeData().doubleAtk, 0.0f);
    EXPECT_FLOAT_EQ(dm->TimeData().doubleCoin, 4.98f);
    EXPECT_EQ(saves, std::vector<std::vector<DataType>>{timeOnly});
    EXPECT_EQ(refreshes, 1);
    // The fallback is true, so a false result can come only from a stored value and not from a
    // missing key.
    EXPECT_FALSE(Preference::LoadPreference(Pref::CONTENTS_SKILL, true));
    StepWith(1, 0.02);
    EXPECT_EQ(saves.size(), 1u);  // nothing more for it
}

TEST_F(GameManagerTest, BuffsExpireInOrderAndOnlyTheFirstTwoResetTheSkillMark) {
    AddManager();
    InGame();
    // The first three buffs run out within the same frame and cause one save each. The fourth is
    // already 0 and causes none.
    dm->TimeData() = {0.01f, 0.01f, 0.01f, 0};
    StepWith(1, 0.05);
    ASSERT_EQ(saves.size(), 3u);
    // Each save sees the buffs handled before it at zero and the later ones still running.
    EXPECT_EQ(buffsAtSave[0].doubleAtk, 0.0f);
    EXPECT_GT(buffsAtSave[0].doubleCoin, 0.0f);
    EXPECT_EQ(buffsAtSave[1].doubleCoin, 0.0f);
    EXPECT_GT(buffsAtSave[1].halfSoldier, 0.0f);
    EXPECT_EQ(buffsAtSave[2].halfSoldier, 0.0f);

    // With only the third buff expiring, the mark has to survive. The fallback of false below
    // makes sure that true was really read from the store.
    Preference::SavePreference(Pref::CONTENTS_SKILL, true);
    dm->TimeData().halfSoldier = 0.01f;
    StepWith(1, 0.05);
    EXPECT_EQ(saves.size(), 4u);
    EXPECT_TRUE(Preference::LoadPreference(Pref::CONTENTS_SKILL, false));
}

TEST_F(GameManagerTest, BuffsWaitOutsideTheGameSceneAndWhileTheServerTimeIsRefreshed) {
    AddManager();
    dm->TimeData().doubleAtk = 1;
    Step(10);
    EXPECT_EQ(dm->TimeData().doubleAtk, 1.0f);  // no battle yet
    InGame();
    // Captured by reference, so changing the variable later switches the hook without installing
    // it again.
    bool refreshing = true;
    PlayerHooks::Get().isTimeRefreshing = [&] { return refreshing; };
    Step(10);
    EXPECT_EQ(dm->TimeData().doubleAtk, 1.0f);
    refreshing = false;
    engine::Time::SetTimeScale(0);  // real seconds count even while the game is paused
    // Ten frames of 0.05 s take 0.5 s off the 1 s buff. The tolerance allows for float rounding
    // over ten subtractions.
    StepWith(10, 0.05);
    EXPECT_NEAR(dm->TimeData().doubleAtk, 0.5f, 1e-5);
}

TEST_F(GameManagerTest, DayChangeGrantsTheLoginRewardRenewsTheListsAndSaves) {
    GameManager* manager = AddManager();
    // The amounts fit 5000 coins and 10 jewels per counted login, with the new day included. Login
    // 1 gives 5000 and 10, login 20 gives 100,000 and 200, where the jewels stop growing, and
    // login 200 gives 1,000,000, which login 451 does not exceed.
    struct Case {
        int64_t accLogin;  // before the day
        int64_t coins, jewels;
    } cases[] = {{0, 5000, 10}, {19, 100'000, 200}, {199, 1'000'000, 200}, {450, 1'000'000, 200}};
    // While tuto is 0 no day is counted, so without this line CheckDayChanged would grant nothing.
    dm->UserData().tuto = 1;
    int64_t day = 739'000;
    for (const Case& c : cases) {
        // Each case needs a later day than the last, because a day equal to lstLogin is ignored.
        ++day;
        Today(day);
        saves.clear();
        UserData& user = dm->UserData();
        user.accLogin = c.accLogin;
        user.chestCount = 0;
        // Starts at 2 to show that the count is set to 10 and not raised by 10.
        user.eliteCount = 2;
        user.dailyTime = 77;
        dm->DailyShops().clear();
        // Balances carry over from case to case, so the reward is measured as a difference.
        const int64_t coin = dm->Coin(), jewel = dm->Jewel();
        manager->CheckDayChanged();
        EXPECT_EQ(user.lstLogin, day);
        EXPECT_EQ(user.accLogin, c.accLogin + 1);
        EXPECT_EQ(dm->Coin() - coin, c.coins) << c.accLogin;
        EXPECT_EQ(dm->Jewel() - jewel, c.jewels) << c.accLogin;
        EXPECT_EQ(user.chestCount, 10);  // NORMAL_CHEST_COUNT of the shipped document
        EXPECT_EQ(user.eliteCount, 10);  // ELITE_BUY_COUNT
        EXPECT_EQ(user.dailyTime, 0);
        EXPECT_FALSE(dm->DailyShops().empty());
        EXPECT_EQ(saves, std::vector<std::vector<DataType>>{dayKinds});
        EXPECT_EQ(rewardTitles.back(), "일일 로그인 보상을 획득하였습니다.");
        EXPECT_EQ(rewardLists.back(), (std::vector<RewardData>{RewardData(RewardType::JEWEL, 0, c.jewels, false, false),
                                                               RewardData(RewardType::COIN, 0, c.coins, false, false)}));
        manager->CheckDayChanged();  // the same day again: nothing
        EXPECT_EQ(saves.size(), 1u);
    }
    // One refresh per case; the repeated calls on the same day added none.
    EXPECT_EQ(refreshes, 4);
}

TEST_F(GameManagerTest, EventLoginResetsItsFlagForTheFirstSevenDaysOnly) {
    GameManager* manager = AddManager();
    dm->UserData().tuto = 1;
    // The counter is raised before it is compared: 6 becomes 7 and still resets the flag, 7
    // becomes 8 and does not.
    struct Case {
        int eventLoginBefore;
        bool resets;
    } cases[] = {{0, true}, {6, true}, {7, false}, {20, false}};
    int64_t day = 739'000;
    for (const Case& c : cases) {
        Today(++day);
        dm->UserData().eventLogin = c.eventLoginBefore;
        dm->UserData().evloginRewared = true;  // yesterday's reward taken
        const int popsBefore = eventLoginPops;
        manager->CheckDayChanged();
        EXPECT_EQ(dm->UserData().eventLogin, c.eventLoginBefore + 1);
        EXPECT_EQ(dm->UserData().evloginRewared, !c.resets) << c.eventLoginBefore;
        EXPECT_EQ(eventLoginPops, popsBefore);  // only once the rewards popup has closed
        // Each day change hands over a new closing action. Running it opens the event login popup,
        // but only on days when the flag was reset.
        ASSERT_TRUE(closeRewards);
        closeRewards();
        EXPECT_EQ(eventLoginPops, popsBefore + (c.resets ? 1 : 0)) << c.eventLoginBefore;
    }
}

TEST_F(GameManagerTest, DaysBeforeTheTutorialAndBackwardClocksAreNotCounted) {
    AddManager();
    InGame();
    // The last login lies five days before today, so the jump shows that a gap counts as a single
    // login.
    dm->UserData().lstLogin = 739'000;
    Today(739'005);
    Step(3);
    EXPECT_EQ(dm->UserData().accLogin, 0);  // tuto is 0
    dm->UserData().tuto = 1;
    Step();
    EXPECT_EQ(dm->UserData().accLogin, 1);           // counted once, on the next frame
    EXPECT_EQ(dm->UserData().lstLogin, 739'005);     // missed days are not counted separately
    Step(5);
    EXPECT_EQ(dm->UserData().accLogin, 1);
    // Four days back but still later than the original login day. Only a day after lstLogin
    // counts, so neither field moves.
    Today(739'001);  // the device clock set back
    Step();
    EXPECT_EQ(dm->UserData().accLogin, 1);
    EXPECT_EQ(dm->UserData().lstLogin, 739'005);

    // Without the popups the reward is still granted and saved.
    PlayerHooks::Get().showRewards = nullptr;
    Today(739'006);
    const int64_t coin = dm->Coin();
    // The second counted login pays 2 × 5000 coins, even though the popup hook is empty.
    Step();
    EXPECT_EQ(dm->Coin() - coin, 10'000);
}
