// The built client: a bot session recorded against the real server plays back headless, with the
// server gone, to the same level digests, twice with the same output and without touching the
// player's data; a changed event stream is caught at the level end that follows the change; bad
// files are refused with one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <future>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "NetTestSupport.h"
#include "base/Deflate.h"
#include "core/Extensions.h"
#include "core/PrefsStore.h"
#include "replay/ReplayFile.h"

namespace fs = std::filesystem;

namespace {

std::string Client() { return std::string(VARNHOLD_BINARY_DIR) + "/src/app/varnhold"; }

std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(prefix)) out.push_back(line);
    }
    return out;
}

std::map<std::string, std::string> Files(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = nettest::ReadFile(e.path());
    }
    return files;
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

replay::Replay Load(const fs::path& file) {
    replay::Decoded d = replay::Decode(nettest::ReadFile(file));
    EXPECT_TRUE(d.replay) << d.refusal;
    return d.replay.value_or(replay::Replay{});
}

/// Runs the client with `args`; its exit status, stdout and stderr.
struct Outcome {
    int rc = -1;
    std::string out, err;
};
Outcome Launch(const fs::path& dir, const std::string& name, std::vector<std::string> args, double seconds = 240) {
    args.insert(args.begin(), Client());
    Outcome r;
    r.rc = nettest::RunProcess(args, dir / (name + ".out"), dir / (name + ".err"), seconds);
    r.out = nettest::ReadFile(dir / (name + ".out"));
    r.err = nettest::ReadFile(dir / (name + ".err"));
    return r;
}

/// Bot sessions of `seconds` of game time each, one after the other on the same data folder; the
/// last one recorded to <dir>/run.vrp. The server is stopped after them.
Outcome RecordBotSession(const fs::path& dir, std::vector<int> seconds) {
    nettest::GameServer server;
    Outcome r;
    for (size_t i = 0; i < seconds.size(); ++i) {
        std::vector<std::string> args = {"--headless", "--bot", "--seconds", std::to_string(seconds[i]), "--seed", "5",
                                         "--data-dir", (dir / "home").string(), "--server", server.Host(), "--cdn",
                                         server.Host()};
        if (i + 1 == seconds.size()) args.insert(args.end(), {"--record", (dir / "run.vrp").string()});
        r = Launch(dir, "record", args);
        if (r.rc != 0) break;
    }
    server.Stop();
    return r;
}

TEST(ReplayProgram, ABotSessionPlaysBackHeadlessToTheSameDigestsTwiceWithoutTheServer) {
    nettest::TempDir dir;
    // A returning player: the first session leaves the data that the recorded one starts from.
    const Outcome recorded = RecordBotSession(dir.Path(), {10, 180});
    ASSERT_EQ(recorded.rc, 0) << recorded.err;
    const std::vector<std::string> ends = Lines(recorded.out, "level end: ");
    ASSERT_GE(ends.size(), 3u) << recorded.out;
    const replay::Replay file = Load(dir.Path() / "run.vrp");
    EXPECT_EQ(file.digests.size(), ends.size());
    EXPECT_EQ(file.seed, 5u);
    EXPECT_GE(file.files.size(), 2u);  // the data folder as it was at the start (preferences, device id)
    // Without the player's login: the guest id and the session's token are replaced.
    {
        nettest::TempDir prefs;
        for (const replay::DataFile& f : file.files) {
            if (f.name.starts_with("prefs.db")) WriteBytes(prefs.Path() / f.name, f.bytes);
        }
        const std::string key = "GUEST_ID";
        EXPECT_EQ(Extensions::Decompress(PrefsStore::Open(prefs.Path())->GetString(key).value_or("")), "recorded");
        const std::string real = Extensions::Decompress(PrefsStore::Open(dir.Path() / "home")->GetString(key).value_or(""));
        EXPECT_EQ(real.size(), 36u);
        // Not even in the store's free pages.
        const std::string raw = *base::InflateRaw(nettest::ReadFile(dir.Path() / "run.vrp").substr(32));
        EXPECT_EQ(raw.find(Extensions::Compress(real)), std::string::npos);
        bool login = false;
        for (const replay::Event& e : file.events) {
            if (e.body.find("\"token\"") == std::string::npos) continue;
            login = true;
            EXPECT_NE(e.body.find("\"token\":\"recorded\""), std::string::npos) << e.body;
        }
        EXPECT_TRUE(login);
    }

    const auto home = Files(dir.Path() / "home");
    std::vector<fs::path> kept;
    for (const auto& e : fs::directory_iterator(dir.Path() / "home" / "replays")) {
        if (e.is_regular_file()) kept.push_back(e.path());
    }
    std::sort(kept.begin(), kept.end());
    ASSERT_EQ(kept.size(), 3u);  // the session's last three levels

    // The recording played twice, and the first kept level on its own, side by side.
    const std::string play = (dir.Path() / "run.vrp").string();
    auto launch = [&dir](const char* name, const std::string& replayFile) {
        return std::async(std::launch::async, [&dir, name, replayFile] {
            return Launch(dir.Path(), name, {"--headless", "--replay", replayFile});
        });
    };
    auto runs = std::array{launch("play1", play), launch("play2", play), launch("level", kept.front().string())};
    const Outcome first = runs[0].get(), second = runs[1].get(), played = runs[2].get();
    ASSERT_EQ(first.rc, 0) << first.out << first.err;
    EXPECT_EQ(Lines(first.out, "level end: "), ends);
    EXPECT_EQ(Lines(first.out, "replay matches: ").size(), 1u) << first.out;
    EXPECT_EQ(second.rc, 0);
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(second.err, first.err);
    EXPECT_EQ(Files(dir.Path() / "home"), home) << "a playback wrote to the player's data folder";

    EXPECT_EQ(Load(kept.back()).digests.back(), file.digests.back());
    const size_t firstKept = ends.size() - 3;  // the level of the first kept file
    const replay::Replay level = Load(kept.front());
    const size_t upTo = level.digests.size();
    EXPECT_EQ(level.digests.back(), file.digests[firstKept]);
    EXPECT_EQ(level.watchFrom, firstKept == 0 ? 0 : file.digests[firstKept - 1].frame);  // watched from the level's start
    EXPECT_EQ(played.rc, 0) << played.out;
    EXPECT_EQ(Lines(played.out, "level end: "), std::vector<std::string>(ends.begin(), ends.begin() + upTo));
}

TEST(ReplayProgram, ARealTimeWindowSessionPlaysBackHeadless) {
    // A window's frames have lengths of their own and its screen another size than a headless
    // run's: both come with the recording.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LSAN_OPTIONS", "detect_leaks=0", 1);  // the video driver's own allocations
    nettest::TempDir dir;
    nettest::GameServer server;
    const Outcome recorded = Launch(dir.Path(), "window",
                                    {"--bot", "--seconds", "65", "--seed", "9", "--data-dir", (dir.Path() / "home").string(),
                                     "--server", server.Host(), "--cdn", server.Host(), "--record",
                                     (dir.Path() / "run.vrp").string()});
    server.Stop();
    unsetenv("LSAN_OPTIONS");
    ASSERT_EQ(recorded.rc, 0) << recorded.err;
    const std::vector<std::string> ends = Lines(recorded.out, "level end: ");
    ASSERT_FALSE(ends.empty()) << recorded.out;
    const replay::Replay file = Load(dir.Path() / "run.vrp");
    EXPECT_EQ(file.fixedStep, 0.0);
    const Outcome played = Launch(dir.Path(), "play", {"--headless", "--replay", (dir.Path() / "run.vrp").string()});
    EXPECT_EQ(played.rc, 0) << played.out << played.err;
    EXPECT_EQ(Lines(played.out, "level end: "), ends);
}

TEST(ReplayProgram, AChangedEventStreamIsCaughtAtTheLevelEndThatFollowsTheChange) {
    nettest::TempDir dir;
    const Outcome recorded = RecordBotSession(dir.Path(), {110});
    ASSERT_EQ(recorded.rc, 0) << recorded.err;
    const replay::Replay file = Load(dir.Path() / "run.vrp");
    ASSERT_GE(file.digests.size(), 2u) << recorded.out;
    const int64_t firstEnd = file.digests[0].frame, secondEnd = file.digests[1].frame;

    const struct {
        const char* what;
        void (*change)(replay::Replay&, int64_t from);
    } cases[] = {
        {"the touches after the first level dropped",
         [](replay::Replay& r, int64_t from) {
             std::erase_if(r.events, [&](const replay::Event& e) {
                 return e.kind == replay::Event::Kind::Input && e.frame > from;
             });
         }},
        {"frames twice as long after the first level",
         [](replay::Replay& r, int64_t from) {
             replay::Event step;
             step.frame = from + 1;
             step.kind = replay::Event::Kind::Step;
             step.step = 2 * r.fixedStep;
             const auto at = std::find_if(r.events.begin(), r.events.end(),
                                          [&](const replay::Event& e) { return e.frame > from; });
             r.events.insert(at, step);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        replay::Replay changed = file;
        c.change(changed, firstEnd);
        WriteBytes(dir.Path() / "changed.vrp", replay::Encode(changed));
        const Outcome run = Launch(dir.Path(), "changed", {"--headless", "--replay", (dir.Path() / "changed.vrp").string()});
        EXPECT_EQ(run.rc, 3) << run.out << run.err;
        const std::vector<std::string> ends = Lines(run.out, "level end: ");
        ASSERT_FALSE(ends.empty()) << run.out;
        EXPECT_EQ(ends[0], "level end: " + file.digests[0].Text());  // before the change: the same
        const std::vector<std::string> verdict = Lines(run.out, "replay differs at frame ");
        ASSERT_EQ(verdict.size(), 1u) << run.out;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(verdict[0], m, std::regex("^replay differs at frame (\\d+): .*level 2\\b")))
            << verdict[0];
        const int64_t frame = std::stoll(m[1]);
        EXPECT_GT(frame, firstEnd) << verdict[0];
        EXPECT_LE(frame, secondEnd) << verdict[0];
    }
}

TEST(ReplayProgram, BadFilesAreRefusedWithOneLineAndNothingIsWritten) {
    nettest::TempDir dir;
    replay::Replay r;
    r.design = 1;
    r.frames = 10;
    const std::string good = replay::Encode(r);
    replay::Replay otherDesign = r;
    otherDesign.design = 99;
    std::string future = good;
    future[8] = static_cast<char>(replay::FORMAT_VERSION + 1);
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"truncated.vrp", good.substr(0, good.size() - 3), "truncated replay"},
        {"foreign.vrp", "{\"not\": \"a replay\"}", "not a replay file"},
        {"future.vrp", future, "replay of a newer format"},
        {"design.vrp", replay::Encode(otherDesign), "made with design data version 99; this build has version 1"},
        {"missing.vrp", "", "cannot be read"},
    };
    // The scratch folder of a playback would be made under TMPDIR: none may be left there.
    const fs::path tmp = dir.Path() / "tmp";
    fs::create_directories(tmp);
    setenv("TMPDIR", tmp.c_str(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir.Path() / c.name;
        if (!std::string_view(c.name).starts_with("missing")) WriteBytes(file, c.bytes);
        const Outcome run = Launch(dir.Path(), "bad", {"--headless", "--replay", file.string(), "--data-dir",
                                                   (dir.Path() / "home").string()});
        EXPECT_EQ(run.rc, 2);
        EXPECT_TRUE(run.err.starts_with(file.string() + ": ")) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    unsetenv("TMPDIR");
    EXPECT_FALSE(fs::exists(dir.Path() / "home"));
    EXPECT_TRUE(fs::is_empty(tmp));
}

}  // namespace
