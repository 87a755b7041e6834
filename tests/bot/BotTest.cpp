// The bot on the real board and a real popup, in this process: it sees the tiles through the
// battle camera and merges by dragging, answers a message by tapping its button, and the report
// figures it keeps.
#include <gtest/gtest.h>

#include <optional>

#include "BattleFixture.h"
#include "bot/Bot.h"
#include "bot/RunReport.h"
#include "bot/ScreenModel.h"
#include "engine/platform/Application.h"
#include "player/RecordData.h"
#include "screens/common/CommonPopups.h"
#include "screens/battle/BattlePopupComponents.h"
#include "screens/common/MessagePop.h"
#include "screens/common/ToastPop.h"
#include "screens/popups/NameChangePop.h"

namespace {

TEST(BotWords, CapitalisedWordsMatchOnlyWhereANamePartStarts) {
    struct Case {
        const char* text;
        const char* word;
        bool found;
    } cases[] = {
        {"DefeatPop/Panel/AdContinueButton", "Ad", true},
        {"HUD/Menu/Upgrade", "Ad", false},          // "ad" inside a word is not an ad
        {"GameRoot/HUD/Header/Close", "Ad", false},
        {"video/ad", "Ad", true},                   // after a separator
        {"RecordPageItem/GetDis", "Get", true},
        {"HUD/Spawn/Button", "Spawn/Button", true},
        {"이어하기 50", "이어하기", true},
        {"closebutton", "close", true},             // a lower-case word matches anywhere
        {"Target", "Get", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ContainsWord(c.text, c.word), c.found) << c.text << " / " << c.word;
}

TEST(BotWords, ReadsAmountsAsTheScreensWriteThem) {
    struct Case {
        const char* text;
        std::optional<long long> amount;
    } cases[] = {
        {"9,999", 9999}, {"750", 750}, {"25K", 25000}, {"1.5K", 1500}, {"12.35K", 12350}, {"1500K", 1500000},
        {"10M", 10000000}, {"1.25M", 1250000}, {"무료", 0}, {" 2,000 ", 2000},
        {"", std::nullopt}, {"+50%", std::nullopt}, {"K", std::nullopt}, {"1.5", std::nullopt}, {"Lv 3", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadShownAmount(c.text), c.amount) << '"' << c.text << '"';
}

TEST(BotReport, PercentilesAreNearestRank) {
    EXPECT_EQ(RunRecorder::Percentile({}, 0.5), 0.0);
    EXPECT_EQ(RunRecorder::Percentile({7}, 0.99), 7.0);
    std::vector<double> hundred;
    for (int i = 100; i >= 1; --i) hundred.push_back(i);  // unsorted on purpose
    EXPECT_EQ(RunRecorder::Percentile(hundred, 0.5), 50.0);
    EXPECT_EQ(RunRecorder::Percentile(hundred, 0.99), 99.0);
    EXPECT_EQ(RunRecorder::Percentile(hundred, 1.0), 100.0);
}

class BotOnTheBoard : public BattleFixture {
protected:
    void SetUp() override {
        engine::Screen::SetSize(720, 1280);
        RegisterCommonPopupComponents();
        WireCommonPopupHooks();
        // One monster that never comes: the board stays quiet while the bot works.
        UseDocument([](ServerSpecData& doc) { SetLevel(doc, 80001, 1, 30101, 1, 999.0f, 1.0f); });
        CreateBattle();
        manager->StartGame();
        Step();
    }
    int SoldiersOfGrade(int grade) const {
        int n = 0;
        for (const auto& t : manager->SoldiersTiles()) {
            if (t && t->Soldier() && t->Soldier()->Grade() == grade) ++n;
        }
        return n;
    }
};

TEST_F(BotOnTheBoard, SeesTheGradesOnTheTilesAndMergesEqualOnesByDragging) {
    for (int i = 0; i < 4; ++i) ASSERT_NE(manager->CreateSoldier(nullptr, 1, false), nullptr);
    ASSERT_NE(manager->CreateSoldier(nullptr, 3, false), nullptr);
    Step();

    const ScreenModel screen = ScreenModel::Capture();
    ASSERT_TRUE(screen.battleRunning);
    ASSERT_EQ(screen.tiles.size(), manager->SoldiersTiles().size());
    int seenOnes = 0;
    for (const SeenTile& t : screen.tiles) {
        EXPECT_TRUE(t.touchable) << "tile " << t.index;
        if (t.grade == 1) ++seenOnes;
        // Where the bot would touch is where the board's own ray finds that tile.
        const engine::Vector3 at = manager->InGameCamera()->WorldToScreenPoint(
            manager->GetTileByIndex(t.index)->transform()->position());
        EXPECT_NEAR(t.screen.x, at.x, 0.5f);
        EXPECT_NEAR(t.screen.y, at.y, 0.5f);
    }
    EXPECT_EQ(seenOnes, 4);

    const int mergesBefore = dm->GetRecord(RecordType::SOLDIER_MERGE)->cur;
    auto bot = Bot::Attach(engine(), {.seed = 3, .errandEverySeconds = 1e9});
    ASSERT_TRUE(StepUntil([&] { return SoldiersOfGrade(1) == 0 && SoldiersOfGrade(2) == 0; }, 20.0));
    // 1+1, 1+1, then 2+2 (the 3 alone, or the merge luck may have made a grade higher).
    EXPECT_GE(bot->Stats().mergeDrags, 3);
    EXPECT_GE(dm->GetRecord(RecordType::SOLDIER_MERGE)->cur - mergesBefore, 3);
    EXPECT_GE(SoldiersOfGrade(3) + SoldiersOfGrade(4), 1);
}

TEST_F(BotOnTheBoard, MakesOneHeroFromTopSoldiersThenKeepsThemUntilTheBoardIsFull) {
    RegisterBattlePopupComponents();
    WireBattlePopupHooks();
    auto bot = Bot::Attach(engine(), {.seed = 3, .errandEverySeconds = 1e9});
    const auto heroes = [&] {
        int n = 0;
        for (const auto& slot : manager->HeroTiles()) n += slot && slot->Hero() != nullptr ? 1 : 0;
        return n;
    };
    const int heroesBefore = heroes();
    for (int i = 0; i < 2; ++i) ASSERT_NE(manager->CreateSoldier(nullptr, 10, false), nullptr);
    // The first pair becomes a hero (the explanation and the arrival popups answered on the way).
    ASSERT_TRUE(StepUntil([&] { return SoldiersOfGrade(10) == 0 && !UEPopup::HasPopup(); }, 30.0));
    EXPECT_EQ(bot->Stats().heroMerges, 1);
    EXPECT_EQ(heroes(), heroesBefore + 1);

    // The next pair stays on the board while there is room to grow ...
    for (int i = 0; i < 2; ++i) ASSERT_NE(manager->CreateSoldier(nullptr, 10, false), nullptr);
    StepSeconds(6.0);
    EXPECT_EQ(SoldiersOfGrade(10), 2);
    EXPECT_EQ(bot->Stats().heroMerges, 1);

    // ... and is merged when the board is full and nothing else pairs.
    for (int grade = 1; grade <= 9; ++grade) ASSERT_NE(manager->CreateSoldier(nullptr, grade, false), nullptr);
    while (manager->CreateSoldier(nullptr, 10, false) != nullptr) {
    }
    const int full = SoldiersOfGrade(10);
    ASSERT_TRUE(StepUntil([&] { return SoldiersOfGrade(10) < full; }, 30.0))
        << "top soldiers " << SoldiersOfGrade(10) << ", merges " << bot->Stats().heroMerges;
    EXPECT_EQ(bot->Stats().heroMerges, 2);
}

TEST_F(BotOnTheBoard, IdleAnswersPopupsButNeverTouchesTheBoardOrBuys) {
    for (int i = 0; i < 2; ++i) ASSERT_NE(manager->CreateSoldier(nullptr, 1, false), nullptr);
    int yes = 0;
    ASSERT_NE(MessagePop::ShowPop("?", "아니오", nullptr, "예", [&] { ++yes; }), nullptr);
    auto bot = Bot::Attach(engine(), {.seed = 3, .policy = BotPolicy::Idle, .errandEverySeconds = 1});
    StepSeconds(8.0);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(SoldiersOfGrade(1), 2);
    EXPECT_EQ(bot->Stats().drags, 0);
    EXPECT_EQ(bot->Stats().buys, 0);
    EXPECT_EQ(bot->Stats().taps, 1);
}

TEST_F(BotOnTheBoard, LevelRecordsFollowTheLevelWithItsLedgerAndWall) {
    RunRecorder recorder(engine());
    Step();
    const int level = dm->UserData().elv;
    dm->AddCoin(100, CurrencyLocation::GAME_MONSTER);
    dm->AddCoin(50, CurrencyLocation::GAME_MONSTER);
    dm->UseCoin(30, CurrencyLocation::SPAWN_SOLDIER);
    dm->UseCoin(500, CurrencyLocation::UPGRADE);
    ASSERT_NE(manager->CreateSoldier(nullptr, 4, false), nullptr);
    manager->Fence()->SetDamage(manager->Fence()->MaxHp() / 4, 0);
    Step();
    manager->StartNextLevel();
    Step();
    dm->AddCoin(7, CurrencyLocation::GAME_CLEAR);
    Step();

    const RunReport report = recorder.Report(nullptr);
    ASSERT_EQ(report.levels.size(), 2u);
    const LevelRecord& first = report.levels[0];
    EXPECT_EQ(first.level, level);
    EXPECT_TRUE(first.cleared);
    EXPECT_EQ(first.coinsGained, (std::map<std::string, int64_t>{{"GAME_MONSTER", 150}}));
    EXPECT_EQ(first.coinsSpent, (std::map<std::string, int64_t>{{"SPAWN_SOLDIER", 30}, {"UPGRADE", 500}}));
    EXPECT_EQ(first.soldiersBought, 1);
    EXPECT_EQ(first.topSoldierGrade, 4);
    EXPECT_NEAR(first.lowestWallHpPercent, 75.0, 0.5);
    EXPECT_NEAR(first.gameSeconds, 2.0 / 60.0, 1e-6);
    const LevelRecord& now = report.levels[1];
    EXPECT_EQ(now.level, level + 1);
    EXPECT_FALSE(now.cleared);
    EXPECT_EQ(now.coinsGained, (std::map<std::string, int64_t>{{"GAME_CLEAR", 7}}));
    EXPECT_EQ(now.coinsHeld, dm->Coin());
}

TEST_F(BotOnTheBoard, AnswersAQuestionWithTheRightHandButtonByTapping) {
    int yes = 0, no = 0;
    ASSERT_NE(MessagePop::ShowPop("?", "아니오", [&] { ++no; }, "예", [&] { ++yes; }), nullptr);
    auto bot = Bot::Attach(engine(), {.seed = 3, .errandEverySeconds = 1e9});
    ASSERT_TRUE(StepUntil([&] { return yes + no > 0; }, 5.0));
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    EXPECT_EQ(bot->Stats().popupsAnswered, 1);
    EXPECT_GE(bot->Stats().taps, 1);
}

TEST_F(BotOnTheBoard, AnswersThePopupDrawnOnTopFirstWhateverOpenedLast) {
    // A question, a second one over it, then a notice (which is what opened last).
    int under = 0, over = 0;
    ASSERT_NE(MessagePop::ShowPop("?", "아니오", nullptr, "예", [&] { ++under; }), nullptr);
    Step(20);
    ASSERT_NE(MessagePop::ShowPop("!", "아니오", nullptr, "예", [&] { ++over; }), nullptr);
    ToastPop::ShowPop("...", ToastPop::Duration::LONG);
    const ScreenModel screen = ScreenModel::Capture();
    ASSERT_EQ(screen.popups.size(), 3u);
    EXPECT_EQ(screen.popups[0].name, "ToastPop");
    auto bot = Bot::Attach(engine(), {.seed = 3, .errandEverySeconds = 1e9});
    ASSERT_TRUE(StepUntil([&] { return under + over > 0; }, 5.0));
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
}

TEST_F(BotOnTheBoard, ARefusedNameIsTriedAgainWithADigitMore) {
    // No game server here: every name comes back refused ("check the network") and the popup stays.
    NameChangePop* pop = NameChangePop::ShowPop([](const std::string&) {}, true);
    ASSERT_NE(pop, nullptr);
    auto bot = Bot::Attach(engine(), {.seed = 3, .errandEverySeconds = 1e9});
    ASSERT_TRUE(StepUntil([&] { return pop->inputField->text() == "Bot312"; }, 30.0)) << pop->inputField->text();
    EXPECT_TRUE(bot->Stats().renamed);
    EXPECT_EQ(bot->Stats().stalls, 0);
}

TEST_F(BotOnTheBoard, AfterADefeatContinuesOrRestartsAsItsChanceSays) {
    RegisterBattlePopupComponents();
    WireBattlePopupHooks();
    struct Case {
        double continueChance;
        int64_t continues, restarts, jewelsSpent;
    } cases[] = {{1.0, 1, 0, 50}, {0.0, 0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.continueChance);
        // After the video continue the next one costs jewels: the defeat popup offers those.
        dm->UserData().contCnt = 1;
        dm->AddJewel(500, CurrencyLocation::NONE);
        const int64_t jewels = dm->Jewel();
        auto bot = Bot::Attach(engine(), {.seed = 3, .continueChance = c.continueChance, .errandEverySeconds = 1e9});
        manager->PostFenceDestroyed(manager->Fence());
        ASSERT_TRUE(manager->IsGameOver());
        // The defeat popup opens a second later and closes on the bot's answer.
        ASSERT_TRUE(StepUntil([&] { return bot->Stats().defeats == 1 && !manager->IsGameOver() && !UEPopup::HasPopup(); },
                              20.0))
            << "defeats " << bot->Stats().defeats << ", taps " << bot->Stats().taps;
        Step();  // the bot sees the popup gone in its next frame
        EXPECT_EQ(bot->Stats().continues, c.continues);
        EXPECT_EQ(bot->Stats().restarts, c.restarts);
        EXPECT_EQ(jewels - dm->Jewel(), c.jewelsSpent);
    }
}

}  // namespace
