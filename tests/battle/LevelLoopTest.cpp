// The level loop: schedules, spawns, kills and their coins, the clear and its rewards, defeat,
// continue and restart, episodes and difficulty.
#include <gtest/gtest.h>

#include <numeric>

#include "BattleFixture.h"
#include "core/Run.h"

namespace {

// Takes the place of the battle's popups and labels and notes what each was called with. Popups
// that close themselves by callback stay open until the test runs the stored action.
struct Recorder {
    std::vector<int64_t> coinLabels;
    std::vector<int64_t> levelClears;
    std::vector<std::pair<RewardType, int64_t>> victories;
    // Held back on purpose: the level does not move on until the matching entry is called.
    std::vector<BattleHooks::Action> victoryClose;
    // Whether a continue by ad and one by jewel were offered, in that order.
    std::vector<std::pair<bool, bool>> defeats;
    std::vector<int> cutScenes;  // episode ids

    // The hooks point back at this recorder, so it has to live as long as they may be called.
    // Install it before the game starts, since starting level 1 already opens a cut scene.
    void Install(DataManager* dm) {
        BattleHooks& h = BattleHooks::Get();
        h.initCoinGetUI = [this](engine::GameObject&, engine::Vector3, int64_t coin) { coinLabels.push_back(coin); };
        h.showLevelClearPop = [this](int64_t amount) { levelClears.push_back(amount); };
        h.showVictoryPop = [this](RewardType t, int64_t a, BattleHooks::Action close) {
            victories.emplace_back(t, a);
            victoryClose.push_back(std::move(close));
        };
        h.showDefeatPop = [this](bool ad, bool jewel) { defeats.emplace_back(ad, jewel); };
        h.showCutScene = [this](const EpisodeMetaData& e, int) { cutScenes.push_back(e.id); };
        (void)dm;
    }
};

// Has no set-up of its own: each test chooses its document first and then creates the battle from
// it.
class LevelLoop : public BattleFixture {
protected:
    /// Soldiers of `id` saved on tiles 0 .. count-1, as a returning player's board.
    void SaveSoldiers(int id, int count) {
        // Writes only the saved board; the bodies appear when StartGame rebuilds it, so call this
        // before.
        for (int i = 0; i < count; ++i) dm->SoldierInfo().tileInfo.push_back({i, id});
    }
    /// Puts the level's monsters in range of nothing: the fence line is far away.
    int64_t Coins() const { return dm->Coin(); }

    Recorder rec;
};

TEST_F(LevelLoop, SoldiersClearALevelOfAFewMonstersAndItPaysTheirCoins) {
    UseDocument();  // level 1: 28 of monster 30101, one every 1.46 s from 1 s
    SaveSoldiers(5, 5);
    rec.Install(dm);
    CreateBattle();
    manager->StartGame();
    EXPECT_TRUE(manager->IsGameStarted());
    ASSERT_EQ(manager->spawnList.size(), 28u);
    EXPECT_EQ(rec.cutScenes, std::vector<int>{80001});

    // The last monster is due at 1 + 27 * 1.46 = 40.4 seconds, which leaves about 50 more for it
    // to walk up and be killed.
    ASSERT_TRUE(StepUntil([&] { return dm->UserData().elv == 2; }, 90.0));
    ASSERT_EQ(rec.coinLabels.size(), 28u);
    for (int64_t coin : rec.coinLabels) {
        EXPECT_GE(coin, 90);
        EXPECT_LE(coin, 120);
    }
    ASSERT_EQ(rec.levelClears.size(), 1u);
    // The purse holds the coins of every kill plus the clear reward, and nothing else. The 64-bit
    // start value makes the sum 64-bit too.
    const int64_t paid = std::accumulate(rec.coinLabels.begin(), rec.coinLabels.end(), int64_t{0}) + rec.levelClears[0];
    EXPECT_EQ(Coins(), paid);
    EXPECT_EQ(dm->UserData().kill, 28);
    EXPECT_EQ(dm->UserData().bestlv, 1);
    EXPECT_EQ(dm->GetRecord(RecordType::LEVEL)->cur, 1);
    // The next level has started with a fresh count; the board stays.
    EXPECT_EQ(manager->killCount, 0);
    EXPECT_FALSE(manager->spawnList.empty());
    EXPECT_NE(manager->GetTileByIndex(0)->Soldier(), nullptr);
}

TEST_F(LevelLoop, DoubleCoinBuffPaysEachKillTwiceATenthOfASecondApart) {
    // Two monsters are scheduled, both late, so the one killed below cannot clear the level and
    // add a reward to the coins.
    UseDocument([](ServerSpecData& doc) { SetLevel(doc, 80001, 1, 30101, 2, 30.0f, 1.0f); });
    dm->TimeData().doubleCoin = 600;
    rec.Install(dm);
    CreateBattle();
    manager->StartGame();
    Monster* monster = SpawnAt(30101, {0, 0.15f, 10});
    // Only the points are set here; the death is noticed and paid in the next frame.
    monster->curHp = 0;
    Step();
    ASSERT_EQ(rec.coinLabels.size(), 1u);
    const int64_t coin = rec.coinLabels[0];
    EXPECT_EQ(Coins(), coin);
    StepWith(5, 0.016);  // 0.08 s: not yet
    EXPECT_EQ(Coins(), coin);
    // Seven frames of 0.016 make 0.112 seconds, just past the tenth.
    StepWith(2, 0.016);
    EXPECT_EQ(Coins(), 2 * coin);
    EXPECT_EQ(rec.coinLabels, (std::vector<int64_t>{coin, coin}));
    // The second payment is not a second kill; counting it would clear the level one monster
    // early.
    EXPECT_EQ(manager->killCount, 1);
}

TEST_F(LevelLoop, ScheduleGrowsWithDifficultyAndSpawnsAtItsTimes) {
    UseDocument([](ServerSpecData& doc) { SetLevel(doc, 80001, 1, 30101, 3, 1.0f, 2.0f); });
    rec.Install(dm);
    CreateBattle();
    struct Case {
        int difficulty;
        size_t scheduled;
    };
    // The three monsters of the document become 4 on the second pass and 6 on the third.
    for (Case c : {Case{1, 3}, Case{2, 4}, Case{3, 6}}) {
        SCOPED_TRACE(c.difficulty);
        // A pass is 600 levels, so these are levels 1, 601 and 1201, which all use the entry of
        // level 1.
        manager->StartNewLevel((c.difficulty - 1) * 600 + 1);  // the first level of pass `difficulty`
        EXPECT_EQ(dm->GetDifficulty(), c.difficulty);
        ASSERT_EQ(manager->spawnList.size(), c.scheduled);
        for (size_t i = 0; i < c.scheduled; ++i) {
            // The spacing stays that of the document whatever the count: 1, 3, 5 seconds and so
            // on.
            EXPECT_FLOAT_EQ(manager->spawnList[i].spawnTime, 1.0f + 2.0f * static_cast<float>(i));
            // Monsters take the full level number, 1201 on the third pass, not the level within
            // the pass.
            EXPECT_EQ(manager->spawnList[i].lv, dm->UserData().elv);
        }
    }
    // Spawns are offsets from the level start: one at 1 s, the next at 3 s.
    StepSeconds(0.95);
    EXPECT_EQ(LiveMonsters().size(), 0u);
    // The clock runs from the last StartNewLevel above and now stands at 1.05 seconds.
    StepSeconds(0.1);
    ASSERT_EQ(LiveMonsters().size(), 1u);
    engine::Vector3 p = LiveMonsters()[0]->transform()->position();
    EXPECT_GE(p.x, -4.0f);
    EXPECT_LE(p.x, 4.0f);
    EXPECT_FLOAT_EQ(p.y, 0.15f);
    // The tolerance covers the few hundredths of a second the monster may already have walked.
    EXPECT_NEAR(p.z, 35.0f, 0.1f);
    StepSeconds(1.9);
    EXPECT_EQ(LiveMonsters().size(), 1u);
    StepSeconds(0.1);
    EXPECT_EQ(LiveMonsters().size(), 2u);
}

TEST_F(LevelLoop, BossAppearsOnTheCentreLineAndPlaysTheBossMusic) {
    UseDocument([](ServerSpecData& doc) { SetLevel(doc, 80001, 1, 31001, 1, 0.1f, 1.0f); });
    rec.Install(dm);
    CreateBattle();
    manager->StartGame();
    StepSeconds(0.2);
    ASSERT_EQ(LiveMonsters().size(), 1u);
    // Ordinary monsters appear anywhere from -4 to 4 across; a boss has to be in the middle.
    EXPECT_FLOAT_EQ(LiveMonsters()[0]->transform()->position().x, 0.0f);
    EXPECT_TRUE(LiveMonsters()[0]->IsBoss());
    EXPECT_EQ(manager->LevelBGM(), SoundBGM::bgm_boss);
}

TEST_F(LevelLoop, CutSceneOpensEveryTenLevelsFromTheFirst) {
    UseDocument();
    rec.Install(dm);
    CreateBattle();
    // Four starts but three scenes: level 10 still belongs to the ten that opened with level 1.
    for (int lv : {1, 10, 11, 21}) manager->StartNewLevel(lv);
    EXPECT_EQ(rec.cutScenes.size(), 3u);  // 1, 11 and 21
}

TEST_F(LevelLoop, FirstClearOfARewardLevelOpensTheVictoryPopupAndMovesOnWhenItHides) {
    UseDocument([](ServerSpecData& doc) {
        SetLevel(doc, 80001, 2, 30101, 1, 30.0f, 1.0f, RewardType::COIN);
        SetLevel(doc, 80001, 3, 30101, 1, 30.0f, 1.0f, RewardType::JEWEL);
    });
    rec.Install(dm);
    CreateBattle();
    dm->UserData().elv = 2;  // a new player's best level is 1
    manager->StartGame();
    // Called directly to clear the level without a fight.
    manager->GetLevelClearReward();
    ASSERT_EQ(rec.victories.size(), 1u);
    EXPECT_EQ(rec.victories[0].first, RewardType::COIN);
    EXPECT_EQ(Coins(), 0);  // the popup grants it
    // The level waits for the popup; moving on earlier would start the next one behind it.
    EXPECT_EQ(dm->UserData().elv, 2);
    rec.victoryClose[0]();
    EXPECT_EQ(dm->UserData().elv, 3);

    manager->GetLevelClearReward();
    ASSERT_EQ(rec.victories.size(), 2u);
    EXPECT_EQ(rec.victories[1].first, RewardType::JEWEL);
    rec.victoryClose[1]();
    EXPECT_EQ(dm->UserData().elv, 4);
    EXPECT_EQ(dm->UserData().bestlv, 3);

    // A second clear of a reward level pays the plain clear reward.
    manager->StartNewLevel(2);
    // Level 2 is now below the best level, 3, so no popup opens, the coins are paid at once and
    // the next level starts without a callback.
    manager->GetLevelClearReward();
    EXPECT_EQ(rec.victories.size(), 2u);
    ASSERT_EQ(rec.levelClears.size(), 1u);
    EXPECT_EQ(Coins(), rec.levelClears[0]);
    EXPECT_EQ(dm->UserData().elv, 3);
}

/// A monster that reaches the fence and strikes it hard.
class Defeat : public LevelLoop {
protected:
    void SetUp() override {
        UseDocument([](ServerSpecData& doc) {
            // Both kinds are changed, because the boss level below uses the second one.
            for (int id : {30101, 31001}) {
                MonsterMetaData* m = FindMonster(doc, id);
                // Five times the fence's 1000 points, so a single strike brings it down.
                m->atk = 5000;
                m->a_speed = 0.5f;
            }
            // The second monster comes a minute after the first, so the fence falls with just one
            // on the field and one still due.
            SetLevel(doc, 80001, 1, 30101, 2, 0.1f, 60.0f);
            SetLevel(doc, 80001, 2, 30101, 1, 0.1f, 1.0f);
            SetLevel(doc, 80001, 3, 31001, 1, 0.1f, 1.0f);  // a boss level
        });
        rec.Install(dm);
        CreateBattle();
        // The tower would otherwise shoot the monster before it can strike.
        DisableTower();
    }
    /// Puts the first monster at the fence and waits for the fall.
    void LoseTheFence() {
        // A failed fatal check leaves only this helper, not the test that called it.
        ASSERT_TRUE(StepUntil([&] { return !LiveMonsters().empty(); }, 1.0));
        // Already past the point where this monster stops to attack, so it strikes without a walk.
        LiveMonsters()[0]->transform()->SetPosition({0, 0.15f, 3.5f});
        ASSERT_TRUE(StepUntil([&] { return manager->IsGameOver(); }, 3.0));
        // The fence takes a second to sink; waiting slightly longer makes sure that the defeat
        // popup has been reported.
        StepSeconds(1.05);
    }
};

TEST_F(Defeat, TheFenceFallsAndTheDefeatPopupOffersOneContinueOfEachKind) {
    manager->StartGame();
    LoseTheFence();
    ASSERT_EQ(rec.defeats.size(), 1u);
    // The first defeat offers the ad, the second the jewel, and the third neither.
    EXPECT_EQ(rec.defeats[0], std::make_pair(true, false));
    EXPECT_TRUE(manager->Fence()->isDestroyed);

    // Frozen: the monster stays where it stood.
    const engine::Vector3 before = LiveMonsters()[0]->transform()->position();
    StepSeconds(1.0);
    EXPECT_EQ(LiveMonsters()[0]->transform()->position(), before);

    manager->ContinueLevel();
    EXPECT_FALSE(manager->IsGameOver());
    EXPECT_EQ(manager->Fence()->CurHp(), dm->GetFenceHp());
    EXPECT_EQ(dm->UserData().contCnt, 1);
    // The same monster is still on the field, so the fence can be lost again without waiting for
    // the second one.
    LoseTheFence();
    ASSERT_EQ(rec.defeats.size(), 2u);
    EXPECT_EQ(rec.defeats[1], std::make_pair(false, true));
    manager->ContinueLevel();
    LoseTheFence();
    ASSERT_EQ(rec.defeats.size(), 3u);
    EXPECT_EQ(rec.defeats[2], std::make_pair(false, false));
}

TEST_F(Defeat, RestartReplaysAnOrdinaryLevelAndSendsABossLevelBackOne) {
    dm->UserData().elv = 2;
    manager->StartGame();
    LoseTheFence();
    manager->ReStartLevel();
    EXPECT_EQ(dm->UserData().elv, 2);
    EXPECT_EQ(dm->UserData().contCnt, 0);
    EXPECT_FALSE(manager->IsGameOver());
    EXPECT_TRUE(manager->Monsters().empty());
    Step();
    EXPECT_EQ(manager->Fence()->CurHp(), dm->GetFenceHp());

    manager->StartNewLevel(3);
    // Makes sure the level really is a boss level; otherwise the step back to 2 would prove
    // nothing.
    ASSERT_TRUE(dm->IsBossLevel(80001, 3));
    LoseTheFence();
    manager->ReStartLevel();
    EXPECT_EQ(dm->UserData().elv, 2);
}

TEST_F(Defeat, AMonsterKilledWhileTheGameIsOverIsCountedOnContinueSoTheLevelCanClear) {
    manager->StartGame();
    LoseTheFence();
    // A projectile already in flight kills the monster during the defeat: nothing is counted.
    LiveMonsters()[0]->curHp = 0;
    Step(2);
    EXPECT_EQ(manager->killCount, 0);
    EXPECT_EQ(Coins(), 0);
    // The dead monster stays in the list while the game is over. That is how ContinueLevel can
    // still find and count it; without that count the level could never reach its total.
    EXPECT_EQ(manager->Monsters().size(), 1u);

    manager->ContinueLevel();
    EXPECT_EQ(manager->killCount, 1);
    EXPECT_TRUE(manager->Monsters().empty());
    EXPECT_EQ(dm->UserData().elv, 1);  // one more monster is due
    EXPECT_EQ(Coins(), 0);             // nothing is paid for it

    // The second monster of the level (60 s later) now ends it like any last kill.
    ASSERT_TRUE(StepUntil([&] { return !LiveMonsters().empty(); }, 61.0));
    // The second of two kills, one of them counted late, so the level clears.
    LiveMonsters()[0]->curHp = 0;
    Step();
    EXPECT_EQ(dm->UserData().elv, 2);
}

TEST_F(LevelLoop, PassingTheLastLevelWrapsToTheFirstEpisodeWithItsBackgroundAndAHigherDifficulty) {
    UseDocument();
    rec.Install(dm);
    CreateBattle();
    dm->UserData().bestlv = 1000;  // plain clears: no victory popup to wait for
    // An episode spans 100 levels, so this is the last level of the first one.
    manager->StartNewLevel(100);
    EXPECT_EQ(dm->UserData().episode, 80001);
    Step();
    ASSERT_TRUE(manager->mapObject);
    EXPECT_EQ(manager->mapObject->name(), "E_80001");

    manager->GetLevelClearReward();  // to 101: the second episode
    // The background is looked at a frame after the level change, once the new one has taken over.
    Step();
    EXPECT_EQ(dm->UserData().episode, 80002);
    ASSERT_TRUE(manager->mapObject);
    EXPECT_EQ(manager->mapObject->name(), "E_80002");
    EXPECT_EQ(manager->LevelBGM(), SoundBGM::bgm_02);

    // The last level of the sixth and last episode, still on the first pass.
    manager->StartNewLevel(600);
    EXPECT_EQ(dm->UserData().episode, 80006);
    EXPECT_EQ(dm->GetDifficulty(), 1);
    manager->GetLevelClearReward();  // to 601: the first episode again, second pass
    Step();
    EXPECT_EQ(dm->UserData().elv, 601);
    EXPECT_EQ(dm->UserData().episode, 80001);
    EXPECT_EQ(dm->GetDifficulty(), 2);
    EXPECT_EQ(manager->mapObject->name(), "E_80001");
    // Level 601 opens a group of ten like level 1 does, so the first episode's scene is shown
    // again.
    EXPECT_EQ(rec.cutScenes.back(), 80001);
}

TEST_F(LevelLoop, ProgressIsKillsOverTheSchedule) {
    UseDocument([](ServerSpecData& doc) { SetLevel(doc, 80001, 1, 30101, 4, 0.1f, 0.1f); });
    CreateBattle();
    // Nothing is scheduled before the game starts, and an empty schedule must read as 0 and not
    // divide by zero.
    EXPECT_EQ(manager->GetProgress(), 0.0f);
    manager->StartGame();
    // The four are due at 0.1 to 0.4 seconds, so all stand on the field before one is killed: 1 of
    // 4 is 0.25.
    ASSERT_TRUE(StepUntil([&] { return LiveMonsters().size() == 4; }, 1.0));
    LiveMonsters()[0]->curHp = 0;
    Step();
    EXPECT_FLOAT_EQ(manager->GetProgress(), 0.25f);
}

}  // namespace
