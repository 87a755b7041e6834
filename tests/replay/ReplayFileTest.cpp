// The replay file: every kind of event survives writing and reading bit for bit, and a file
// that is cut short, damaged, not a replay or of a newer format is refused with one line.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "replay/ReplayFile.h"

namespace {

// Builds the replay that the tests below share. Its values show up a lossy format: 64-bit
// extremes, a negative zero, bytes that start with a NUL, text outside ASCII. Frames 3, 41 and 42
// hold two events each, so the order in the list is all that orders events within a frame.
replay::Replay Sample() {
    using replay::Event;
    replay::Replay r;
    r.build = "1.0.0";
    r.design = 1;
    // Does not fit a signed 32-bit integer, whose largest value is 2147483647.
    r.seed = 4000000000u;
    r.fixedStep = 1.0 / 60.0;
    r.server = "http://127.0.0.1:8080";
    r.cdn = "http://127.0.0.1:8081";
    r.dev = true;
    r.watchFrom = 812;
    r.frames = 5000;
    // The length 9 (three control bytes and six letters) has to be given: without it the string
    // would end at its leading NUL and hold nothing.
    r.files = {{"device_id", "0b8a-…\n"}, {"prefs.db", std::string("\0\1\2SQLite", 9)}};

    // Adds an event of `kind` at `frame`; the caller fills its fields.
    auto add = [&r](int64_t frame, Event::Kind kind) -> Event& {
        // The reference holds only until the next add, because a growing vector may move its
        // events. Each event below is therefore filled completely before another one is added.
        Event& e = r.events.emplace_back();
        e.frame = frame;
        e.kind = kind;
        return e;
    };
    Event& touch = add(3, Event::Kind::Input);
    touch.flag = true;
    engine::InputEvent down;
    down.kind = engine::InputEvent::Kind::Touch;
    down.finger = 2;
    down.phase = engine::TouchPhase::Began;
    // -0.0f compares equal to 0.0f, so a lost sign is noticed only by the signbit checks in
    // ExpectSameInput.
    down.position = {359.75f, -0.0f};
    engine::InputEvent key;
    key.kind = engine::InputEvent::Kind::Key;
    key.key = engine::KeyCode::Escape;
    key.down = true;
    engine::InputEvent text;
    text.kind = engine::InputEvent::Kind::Text;
    text.text = "닉네임";
    touch.input = {down, key, text};

    add(3, Event::Kind::Pause).flag = true;
    Event& http = add(40, Event::Kind::Http);
    http.seq = 7;
    http.status = 503;
    http.error = "HTTP/1.1 503";
    http.body = std::string(3000, 'x') + "{\"data\":null}";
    add(41, Event::Kind::Ad).flag = false;
    // The calendar going backwards and the time zone changing are kept as they were.
    for (auto [frame, micros, offset] : {std::tuple{41, 1766700000123456LL, 32400}, std::tuple{42, 1766699000000000LL, -3600}}) {
        Event& clock = add(frame, Event::Kind::Clock);
        // The second reading is 1000123456 microseconds below the first and its offset is
        // negative, so a format that stored only growing times or unsigned offsets would fail
        // here.
        clock.micros = micros;
        clock.offset = offset;
    }
    add(42, Event::Kind::Reach).value = 0;
    // A real-time frame (whole microseconds) and a fixed step that is not one.
    for (auto [frame, step] : {std::pair{43, 0.016683}, std::pair{44, 1.0 / 60.0}, std::pair{45, 0.0}}) {
        add(frame, Event::Kind::Step).step = step;
    }
    Event& screen = add(46, Event::Kind::Screen);
    screen.flag = true;
    screen.value = 450;
    screen.height = 800;
    replay::LevelDigest d;
    d.frame = 900;
    d.level = 4;
    d.cleared = false;
    d.coins = std::numeric_limits<int64_t>::max();
    // Above the largest signed 64-bit value, so the top bit has to survive too.
    d.board = 0xfedcba9876543210ULL;
    d.monsterCount = 3;
    d.monsters = 1;
    r.digests = {d};
    return r;
}

// Compares the input read back (a) with the one written (b). The signs of the coordinates are
// compared apart from their values because == treats both zeros as the same. The checks do not
// stop at the first failure, so one run lists all differing fields.
void ExpectSameInput(const engine::InputEvent& a, const engine::InputEvent& b) {
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.finger, b.finger);
    EXPECT_EQ(a.phase, b.phase);
    EXPECT_EQ(std::signbit(a.position.x), std::signbit(b.position.x));
    EXPECT_EQ(a.position.x, b.position.x);
    EXPECT_EQ(std::signbit(a.position.y), std::signbit(b.position.y));
    EXPECT_EQ(a.position.y, b.position.y);
    EXPECT_EQ(a.down, b.down);
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.text, b.text);
}

TEST(ReplayFile, EveryEventKindReadsBackAsWritten) {
    const replay::Replay r = Sample();
    const replay::Decoded d = replay::Decode(replay::Encode(r));
    // Stops the test here, as reading the replay out of an empty result would be undefined
    // behaviour.
    ASSERT_TRUE(d.replay) << d.refusal;
    const replay::Replay& back = *d.replay;
    EXPECT_EQ(back.build, r.build);
    EXPECT_EQ(back.design, r.design);
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.fixedStep, r.fixedStep);
    EXPECT_EQ(back.server, r.server);
    EXPECT_EQ(back.cdn, r.cdn);
    EXPECT_EQ(back.dev, r.dev);
    EXPECT_EQ(back.watchFrom, r.watchFrom);
    EXPECT_EQ(back.frames, r.frames);
    ASSERT_EQ(back.files.size(), r.files.size());
    for (size_t i = 0; i < r.files.size(); ++i) {
        EXPECT_EQ(back.files[i].name, r.files[i].name);
        EXPECT_EQ(back.files[i].bytes, r.files[i].bytes);
    }
    // The sizes must agree before the loop, which indexes both lists by the length of the written
    // one.
    ASSERT_EQ(back.events.size(), r.events.size());
    for (size_t i = 0; i < r.events.size(); ++i) {
        const replay::Event& a = back.events[i];
        const replay::Event& b = r.events[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(a.frame, b.frame);
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.flag, b.flag);
        ASSERT_EQ(a.input.size(), b.input.size());
        for (size_t k = 0; k < a.input.size(); ++k) ExpectSameInput(a.input[k], b.input[k]);
        if (a.kind == replay::Event::Kind::Http) {
            EXPECT_EQ(a.seq, b.seq);
            EXPECT_EQ(a.status, b.status);
            EXPECT_EQ(a.error, b.error);
            EXPECT_EQ(a.body, b.body);
        }
        if (a.kind == replay::Event::Kind::Clock) {
            EXPECT_EQ(a.micros, b.micros);
            EXPECT_EQ(a.offset, b.offset);
        }
        // Unlike the Http and Clock fields above, value, height and step are compared for events
        // of all kinds. A kind that does not use them must read back with the same values that a
        // newly made event has.
        EXPECT_EQ(a.value, b.value);
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(a.step, b.step);  // bit for bit: a playback steps exactly as the run did
    }
    EXPECT_EQ(back.digests, r.digests);
}

// The digest that Difference is called on is the current result and its argument is the recorded
// one. Equal digests give an empty string; otherwise the differing parts are joined by "; ".
TEST(ReplayFile, DigestDifferenceNamesWhatDiffers) {
    replay::LevelDigest recorded = Sample().digests[0];
    EXPECT_EQ(recorded.Difference(recorded), "");
    replay::LevelDigest now = recorded;
    now.coins = 5;
    // A change of one is enough for the board to differ, and the message then says so without
    // printing either value.
    now.board += 1;
    EXPECT_EQ(now.Difference(recorded), "coins 5, recorded 9223372036854775807; board differs");
    now = recorded;
    now.cleared = true;
    now.monsterCount = 0;
    // The number after "monsters" comes from monsterCount, which went from 3 to 0; the field
    // monsters is still equal in both digests.
    EXPECT_EQ(now.Difference(recorded), "cleared, recorded lost; monsters 0, recorded 3");
}

TEST(ReplayFile, RefusesBadFilesWithOneLineSayingWhich) {
    const std::string good = replay::Encode(Sample());
    std::string future = good;
    // Byte 8 holds the format version. The expected text names version 2, so it has to be changed
    // along with FORMAT_VERSION.
    future[8] = static_cast<char>(replay::FORMAT_VERSION + 1);
    std::string flipped = good;
    // Flips one bit in the middle and leaves the length as it was, so the file must be reported as
    // damaged, not as truncated.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x40);
    const struct {
        const char* what;
        std::string bytes;
        const char* refusal;
    } cases[] = {
        {"empty", "", "not a replay file"},
        {"a picture", "\x89PNG\r\n\x1a\n" + std::string(64, '\0'), "not a replay file"},
        {"a text", "level end: frame 1", "not a replay file"},
        {"cut in the magic", good.substr(0, 5), "truncated replay"},
        {"cut in the header", good.substr(0, 20), "truncated replay"},
        {"cut in the events", good.substr(0, good.size() - 10), "truncated replay"},
        {"one byte short", good.substr(0, good.size() - 1), "truncated replay"},
        {"newer format", future, "replay of a newer format (version 2"},
        {"damaged", flipped, "damaged replay"},
        {"extra bytes", good + "x", "damaged replay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const replay::Decoded d = replay::Decode(c.bytes);
        EXPECT_FALSE(d.replay);
        // rfind with position 0 can match only at the start, so this is a prefix check. Whatever
        // follows the expected words, such as the rest of the version message, is left open.
        EXPECT_EQ(d.refusal.rfind(c.refusal, 0), 0u) << d.refusal;
        EXPECT_EQ(d.refusal.find('\n'), std::string::npos);
    }
}

}  // namespace
