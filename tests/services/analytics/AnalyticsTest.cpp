// Every event is one JSON line of analytics.jsonl with its name and parameters.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "base/Json.h"
#include "core/CoreComponents.h"
#include "core/TempDir.h"
#include "core/Preference.h"
#include "engine/testing/EngineFixture.h"
#include "player/DataManager.h"
#include "player/PlayerComponents.h"
#include "services/analytics/AnalyticsComponents.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/analytics/AnalyticsSink.h"

namespace {

// Checks analytics by reading back the file it writes. The tests log through AnalyticsManager, or
// straight into an AnalyticsSink, then compare or parse the JSON lines on disk. The fixture sets
// the user id and login count that the expected lines carry. The file is read straight after
// logging, without a frame step or a close, so an event has to be on disk by the time its log call
// returns.
BASE_ENUM(TestAdPurpose, int, VICTORY = 0, CONTINUE = 1)

class AnalyticsTest : public engine::testing::EngineFixture {
protected:
    AnalyticsTest() {
        RegisterCoreComponents();
        RegisterPlayerComponents();
        RegisterAnalyticsComponents();
        Preference::UseStore(PrefsStore::OpenInMemory());
        auto* root = Create("Root");
        dm = Create("DataManager", root)->AddComponent<DataManager>();
        dm->UserData().uid = 4242;
        dm->UserData().accLogin = 9;
        analytics = Create("AnalyticsManager", root)->AddComponent<AnalyticsManager>();
    }
    ~AnalyticsTest() override { Preference::CloseStore(); }

    // Reopens the file on each call, so it returns what has been written up to that moment. A file
    // that cannot be opened gives an empty list.
    std::vector<std::string> Lines() {
        std::ifstream in(analytics->Sink()->File());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    DataManager* dm = nullptr;
    AnalyticsManager* analytics = nullptr;
};

TEST_F(AnalyticsTest, EachEventIsOneLineWithTheCommonAndItsOwnParameters) {
    // The enumerator is logged by its name: LOCATION becomes "CONTINUE", not 1.
    analytics->LogAdWatchEvent(TestAdPurpose::CONTINUE);
    for (int i = 0; i < 3; ++i) analytics->LogCommonEvent(CommonEvent::CREATE_SOLDIER);
    analytics->LogCommonEvent(CommonEvent::MERGE_SOLDIER);
    analytics->LogFunnelEvent(FunnelStep::tutorial_02_in);
    analytics->LogTimeRewardEvent(3);
    analytics->LogCurrencyEvent(CurrencyType::COIN_GET, CurrencyLocation::REWARD_LOGIN, 5000);

    // Whole lines are compared, which also fixes key order and value types: USER_ID is a JSON
    // number, while SEQ and VALUE are strings ("3", "5000"). The funnel line has no LOGIN_DAYS,
    // and its step name carries a number in front.
    const std::vector<std::string> want = {
        R"({"name":"AD_WATCH","parameters":{"USER_ID":4242,"LOGIN_DAYS":9,"LOCATION":"CONTINUE"}})",
        R"({"name":"COMMON","parameters":{"USER_ID":4242,"LOGIN_DAYS":9,"EVENT":"CREATE_SOLDIER"}})",
        R"({"name":"COMMON","parameters":{"USER_ID":4242,"LOGIN_DAYS":9,"EVENT":"CREATE_SOLDIER"}})",
        R"({"name":"COMMON","parameters":{"USER_ID":4242,"LOGIN_DAYS":9,"EVENT":"CREATE_SOLDIER"}})",
        R"({"name":"COMMON","parameters":{"USER_ID":4242,"LOGIN_DAYS":9,"EVENT":"MERGE_SOLDIER"}})",
        R"({"name":"INITIAL_LAUNCH_FUNNEL","parameters":{"USER_ID":4242,"STEP":"005tutorial_02_in"}})",
        R"({"name":"TIME_REWARD","parameters":{"USER_ID":4242,"LOGIN_DAYS":9,"SEQ":"3"}})",
        R"({"name":"CURRENCY","parameters":{"USER_ID":4242,"LOGIN_DAYS":9,"TYPE":"COIN_GET","LOCATION":"REWARD_LOGIN","VALUE":"5000"}})",
    };
    EXPECT_EQ(Lines(), want);
    // A text with quotes stays one valid JSON line.
    analytics->LogAdWatchEvent(std::string_view("a\"b\nc"));
    // Parsing proves the escaping. A raw newline in the value would split the event, and the last
    // line would then hold only its tail.
    rapidjson::Document doc;
    doc.Parse(Lines().back().c_str());
    ASSERT_TRUE(doc.IsObject());
    EXPECT_STREQ(doc["parameters"]["LOCATION"].GetString(), "a\"b\nc");
}

TEST_F(AnalyticsTest, TheServiceIsActivatedAtCreationAndAtEachReturn) {
    EXPECT_TRUE(analytics->Sink()->IsInitialized());
    EXPECT_EQ(analytics->Sink()->Activations(), 1);
    // Leaving must not count as an activation, only coming back: 1 after creation, still 1 when
    // paused, 2 after the return.
    engine().SetApplicationPaused(true);
    EXPECT_EQ(analytics->Sink()->Activations(), 1);
    engine().SetApplicationPaused(false);
    EXPECT_EQ(analytics->Sink()->Activations(), 2);
}

}  // namespace

namespace {

std::vector<std::string> LinesOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The file stops at its limit and moves aside whole; the one before that is dropped, so the two
// files never hold more than about twice the limit, and every kept line is whole.
TEST(AnalyticsSink, RotatesAtItsLimitAndKeepsTwoFiles) {
    TempDir dir;
    AnalyticsSink sink(dir.Path(), 1000);
    sink.Initialize({});
    // A line takes roughly 65 bytes, so 200 events come to about 13,000 bytes and the 1000-byte
    // limit is passed many times, not just once.
    for (int i = 0; i < 200; ++i) sink.LogEvent("COMMON", {{"N", int64_t{i}}, {"EVENT", std::string("CREATE_SOLDIER")}});
    const auto current = LinesOf(sink.File());
    const auto older = LinesOf(sink.OlderFile());
    EXPECT_LE(std::filesystem::file_size(sink.File()), 1000u);
    EXPECT_LE(std::filesystem::file_size(sink.OlderFile()), 1000u);
    // front() and back() below are undefined on an empty vector, so these checks have to end the
    // test.
    ASSERT_FALSE(current.empty());
    ASSERT_FALSE(older.empty());
    // The newest events, in order, across the two files.
    rapidjson::Document last;
    last.Parse(current.back().c_str());
    EXPECT_EQ(last["parameters"]["N"].GetInt64(), 199);
    rapidjson::Document first;
    first.Parse(current.front().c_str());
    rapidjson::Document before;
    before.Parse(older.back().c_str());
    // The last number in the older file and the first in the current one must be neighbours. A gap
    // would mean an event lost while rotating, an equal number one written twice.
    EXPECT_EQ(before["parameters"]["N"].GetInt64() + 1, first["parameters"]["N"].GetInt64());
}

}  // namespace
