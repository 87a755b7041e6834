// What a recording keeps in the data folder: the last levels of its session (each playable up to
// a little after its end, watched from the level's start), every lost level apart, and a folder
// that stays within its bounds by dropping the oldest files first. And what it leaves out: the
// login token of the server's answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "battle/BattleHooks.h"
#include "engine/testing/EngineFixture.h"
#include "engine/time/Time.h"
#include "replay/Recorder.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (e.is_regular_file()) names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

replay::Replay Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    replay::Decoded d = replay::Decode(bytes.str());
    EXPECT_TRUE(d.replay) << file << ": " << d.refusal;
    return d.replay.value_or(replay::Replay{});
}

class Keeping : public engine::testing::EngineFixture {
protected:
    fs::path folder = fs::path(device().persistentDataPath()) / "replays";

    replay::Keeping Bounds() {
        replay::Keeping k;
        k.folder = folder;
        k.session = "20261226-100000";
        k.maxDefeats = 2;
        k.framesAfterEnd = 10;
        return k;
    }
    /// Ends a level every 30 frames; the frames at which they ended.
    std::vector<int> EndLevels(std::initializer_list<bool> cleared) {
        std::vector<int> frames;
        for (bool c : cleared) {
            Step(30);
            BattleHooks::Get().LevelEnded(c);
            frames.push_back(engine::Time::frameCount());
        }
        return frames;
    }
};

TEST_F(Keeping, KeepsTheSessionsLastThreeLevelsAndTheLastDefeatsApart) {
    replay::Recorder recorder(replay::Replay{});
    recorder.Attach(engine(), "1.0.0", {}, Bounds());
    const std::vector<int> ends = EndLevels({true, false, true, false, false});
    Step(5);
    // The last level's file waits for its frames after the end; the session's end writes it.
    EXPECT_EQ(Names(folder).size(), 3u);
    recorder.Flush();

    const std::vector<std::string> kept = Names(folder);
    ASSERT_EQ(kept.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const int end = ends[i + 2];
        SCOPED_TRACE(end);
        EXPECT_NE(kept[i].find("-" + std::string(8 - std::to_string(end).size(), '0') + std::to_string(end) + "-"),
                  std::string::npos)
            << kept[i];
        const replay::Replay r = Read(folder / kept[i]);
        EXPECT_EQ(r.watchFrom, ends[i + 1]);  // from the previous level's end
        EXPECT_EQ(r.digests.back().frame, end);
        EXPECT_EQ(r.frames, i < 2 ? end + 10 : end + 5);  // what followed the end, up to the session's end
        EXPECT_EQ(r.build, "1.0.0");
    }
    const std::vector<std::string> lost = Names(folder / "lost");
    ASSERT_EQ(lost.size(), 2u);  // the bound: the two latest of three defeats
    EXPECT_NE(lost[0].find("lost"), std::string::npos);
    EXPECT_EQ(Read(folder / "lost" / lost[1]).digests.back().frame, ends[4]);
    EXPECT_FALSE(Read(folder / "lost" / lost[1]).digests.back().cleared);
}

TEST_F(Keeping, AFullFolderDropsTheOldestFilesFirst) {
    fs::create_directories(folder);
    for (const char* old : {"20240101-000000-00000100-lv1-cleared.vrp", "20250101-000000-00000100-lv1-cleared.vrp"}) {
        std::ofstream(folder / old) << std::string(1000, 'x');
    }
    std::ofstream(folder / "notes.txt") << "not a replay: left alone";
    replay::Keeping bounds = Bounds();
    bounds.maxFiles = 2;
    replay::Recorder recorder(replay::Replay{});
    recorder.Attach(engine(), "1.0.0", {}, bounds);
    EndLevels({true});
    recorder.Flush();
    const std::vector<std::string> names = Names(folder);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "20250101-000000-00000100-lv1-cleared.vrp");
    EXPECT_TRUE(names[1].starts_with("20261226-100000-"));
    EXPECT_EQ(names[2], "notes.txt");
}

TEST(RecorderSecrets, TokensOfAnswersAreReplaced) {
    const struct {
        const char* body;
        const char* kept;
    } cases[] = {
        {R"({"code":200,"data":{"token":"918fc905","uid":1}})", R"({"code":200,"data":{"token":"recorded","uid":1}})"},
        {R"({"token" : "a\"b", "x": {"token":""}})", R"({"token" : "recorded", "x": {"token":"recorded"}})"},
        {R"({"token": 5, "tokens": "left"})", R"({"token": 5, "tokens": "left"})"},
        {R"({"data":null})", R"({"data":null})"},
        {R"({"token":"cut short)", R"({"token":"cut short)"},
    };
    for (const auto& c : cases) EXPECT_EQ(replay::RedactSecrets(c.body), c.kept) << c.body;
}

}  // namespace
