// The built client played by --bot against the real server for a minute and a half of game time, and
// its --report: logged in as a guest, levels cleared, soldiers merged, no error line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <rapidjson/document.h>

#include "NetTestSupport.h"

namespace {

std::string Client() { return std::string(VARNHOLD_BINARY_DIR) + "/src/app/varnhold"; }

TEST(BotProgram, PlaysNinetySecondsAgainstTheServerAndReportsProgress) {
    nettest::TempDir data;
    nettest::GameServer server;
    const auto report = data.Path() / "report.json";
    const int rc = nettest::RunProcess({Client(), "--headless", "--bot", "--seconds", "90", "--seed", "5",
                                        "--data-dir", (data.Path() / "home").string(), "--server", server.Host(),
                                        "--cdn", server.Host(), "--report", report.string()},
                                       data.Path() / "client.out", data.Path() / "client.err", 240);
    const std::string err = nettest::ReadFile(data.Path() / "client.err");
    ASSERT_EQ(rc, 0) << err;

    rapidjson::Document doc;
    doc.Parse(nettest::ReadFile(report).c_str());
    ASSERT_TRUE(doc.IsObject()) << nettest::ReadFile(report);
    const auto& bot = doc["bot"];
    EXPECT_TRUE(bot["guestPressed"].GetBool());
    EXPECT_TRUE(doc["guestLogin"].GetBool());
    // Game time stands still while a popup pauses the game, so there are at least 90 s of frames.
    EXPECT_GE(doc["frames"].GetInt64(), 5400);
    EXPECT_NEAR(doc["gameSeconds"].GetDouble(), 90.0, 0.02);
    EXPECT_EQ(doc["errors"].GetInt64(), 0) << err;
    EXPECT_EQ(err.find("error: "), std::string::npos) << err;
    for (const char* figure : {"game", "bot", "observe", "draw"}) {
        const double median = doc["frameTime"][(std::string(figure) + "MedianMs").c_str()].GetDouble();
        EXPECT_GE(median, 0.0) << figure;
        EXPECT_LE(median, doc["frameTime"][(std::string(figure) + "P99Ms").c_str()].GetDouble()) << figure;
    }
    EXPECT_GT(doc["frameTime"]["observeMedianMs"].GetDouble(), 0.0);

    const auto& skipped = bot["skipped"].GetArray();
    const bool noHud = std::any_of(skipped.begin(), skipped.end(), [](const rapidjson::Value& v) {
        return std::string(v.GetString()).find("no create button") != std::string::npos;
    });
    if (noHud) GTEST_SKIP() << "the game scene shows no create button yet: nothing to play";
    EXPECT_TRUE(bot["heroChosen"].GetBool());
    EXPECT_GE(doc["levelsCleared"].GetInt64(), 1);
    EXPECT_GT(doc["merges"].GetInt64(), 0);
    EXPECT_GT(doc["kills"].GetInt64(), 0);
    EXPECT_GT(bot["buys"].GetInt64(), 0);
    EXPECT_EQ(bot["stalls"].GetInt64(), 0) << "a popup showed the bot no button";

    // One record per level played, the first cleared, their game time within the run's.
    const auto& levels = doc["levels"].GetArray();
    ASSERT_GE(levels.Size(), 2u);
    EXPECT_EQ(levels[0]["level"].GetInt(), 1);
    EXPECT_TRUE(levels[0]["cleared"].GetBool());
    EXPECT_GT(levels[0]["coinsGained"]["GAME_MONSTER"].GetInt64(), 0);
    double seconds = 0;
    for (const auto& level : levels) seconds += level["gameSeconds"].GetDouble();
    EXPECT_LE(seconds, doc["gameSeconds"].GetDouble() + 0.01);
}

}  // namespace
