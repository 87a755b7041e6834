/*
 * Tests the preference layer from the typed load and save calls down to the bytes of prefs.db on
 * disk. The fixture opens one store per test for the typed calls, while the PrefsStore tests open
 * stores themselves on a temporary folder, so they can damage, lock or cap the file between two
 * opens. Compressed text is cross-checked with libdeflate, because a mistake made alike in packing
 * and unpacking would survive a plain round trip. Failure tests count Error logs, so each capture
 * has to exist before the call that is expected to log.
 */
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "base/Base64.h"
#include "base/Debug.h"
#include "core/Extensions.h"
#include "core/Preference.h"
#include "TempDir.h"

namespace {

// Inflates with libdeflate, a DEFLATE implementation independent of the zlib that we use.
std::optional<std::string> LibdeflateInflate(const std::string& stream, size_t size) {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    // The size argument is an upper bound, not the expected length. Passing &actual lets
    // libdeflate accept a shorter result, which the resize below trims: "abc" in a buffer of 16
    // leaves actual at 3. A text longer than the bound gives nullopt.
    std::string out(size, '\0');
    size_t actual = 0;
    auto rc = libdeflate_deflate_decompress(d, stream.data(), stream.size(), out.data(), out.size(), &actual);
    libdeflate_free_decompressor(d);
    if (rc != LIBDEFLATE_SUCCESS) return std::nullopt;
    out.resize(actual);
    return out;
}

std::string ReadFile(const std::filesystem::path& p) {
    // Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an
    // empty string, so a missing file shows up as a failed comparison.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a store opens it. Truncation drops whatever a previous store left there.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Korean, Japanese and Chinese characters take several bytes each in UTF-8, so mixing up
// characters and bytes would show. One of the fixed DEFLATE fixtures below must decode to exactly
// this text, so a change here needs a new fixture.
const std::string CJK_JSON = R"({"nickname":"용사","title":"勇者の旅","desc":"勇者之旅，繁體與简体"})";

class PreferenceTest : public ::testing::Test {
protected:
    // The folder is a member, so it exists before the store opens and outlives the close in
    // TearDown.
    void SetUp() override { Preference::OpenStore(dir.Path()); }
    void TearDown() override { Preference::CloseStore(); }
    TempDir dir;
};

}  // namespace

TEST_F(PreferenceTest, TypedReadsAndWrites) {
    // Nothing has been saved yet, so these four loads must hand back their fallbacks.
    EXPECT_TRUE(Preference::LoadPreference(Pref::BGM, true));
    EXPECT_FALSE(Preference::LoadPreference(Pref::KEEP_SCREEN_ON, false));
    EXPECT_EQ(Preference::LoadPreference(Pref::FPS, 60), 60);
    EXPECT_EQ(Preference::LoadPreference(Pref::GUEST_ID, ""), "");

    Preference::SavePreference(Pref::BGM, false);
    // The fallback is the opposite of the saved value, so a load that ignored the store would
    // fail.
    EXPECT_FALSE(Preference::LoadPreference(Pref::BGM, true));
    Preference::SavePreference(Pref::BGM, true);
    EXPECT_TRUE(Preference::LoadPreference(Pref::BGM, false));

    // Booleans share the integer slot: 1 written as an integer reads true, anything <= 0 false.
    Preference::SavePreference(Pref::NOMORE_MERGE_INFO, 1);
    EXPECT_TRUE(Preference::LoadPreference(Pref::NOMORE_MERGE_INFO, false));
    Preference::SavePreference(Pref::NOMORE_MERGE_INFO, -1);
    EXPECT_FALSE(Preference::LoadPreference(Pref::NOMORE_MERGE_INFO, true));
    Preference::SavePreference(Pref::CONTENTS_SKILL, true);
    // The other direction of the shared slot: true was stored as the integer 1.
    EXPECT_EQ(Preference::LoadPreference(Pref::CONTENTS_SKILL, 0), 1);

    // The largest 32-bit int must come back without overflow or a detour through float, which
    // cannot represent it.
    Preference::SavePreference(Pref::SPEC_VERSION, 2147483647);
    EXPECT_EQ(Preference::LoadPreference(Pref::SPEC_VERSION, 0), 2147483647);
    // 0.1 has no exact binary form, so the exact comparison would expose a value rounded on its
    // way through the store.
    Preference::SavePreference(Pref::FAIL_STAGE, 0.1f);
    EXPECT_EQ(Preference::LoadPreference(Pref::FAIL_STAGE, 0.0f), 0.1f);

    // One slot per kind: an int, a float and a string under one key do not disturb each other.
    Preference::SavePreference(Pref::INTRO, 7);
    Preference::SavePreference(Pref::INTRO, 2.5f);
    Preference::SavePreference(Pref::INTRO, "seven");
    EXPECT_EQ(Preference::LoadPreference(Pref::INTRO, 0), 7);
    EXPECT_EQ(Preference::LoadPreference(Pref::INTRO, 0.0f), 2.5f);
    EXPECT_EQ(Preference::LoadPreference(Pref::INTRO, ""), "seven");
}

TEST_F(PreferenceTest, StringsAreStoredCompressedUnderTheMemberName) {
    Preference::SavePreference(Pref::GUEST_ID, "abc");
    // Reading the store directly skips the decoding in LoadPreference and shows the raw value:
    // Base64 text around a DEFLATE stream, under the key spelled like the enumerator.
    auto stored = Preference::Store().GetString("GUEST_ID");
    ASSERT_TRUE(stored.has_value());
    EXPECT_NE(*stored, "abc");
    auto bytes = base::Base64Decode(*stored);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(LibdeflateInflate(*bytes, 16), "abc");
    EXPECT_EQ(Preference::LoadPreference(Pref::GUEST_ID, ""), "abc");
}

TEST_F(PreferenceTest, CjkAndLargeTextsRoundTripByteForByte) {
    // Adding the current length after each copy keeps the repeats from being identical. The loop
    // stops at the first size of 300000 bytes or more.
    std::string big;
    while (big.size() < 300000) big += CJK_JSON + std::to_string(big.size());
    // The explicit length 3 is needed because the text starts with a zero byte, where a C string
    // would end. The byte 0xff never occurs in valid UTF-8, so this also shows that texts are
    // treated as plain bytes.
    for (const std::string& text : {CJK_JSON, big, std::string("\0\x01\xff", 3)}) {
        Preference::SavePreference(Pref::SPEC_DATA, text);
        // Comparing inside EXPECT_TRUE makes a failure print the size instead of 300 kB of text.
        EXPECT_TRUE(Preference::LoadPreference(Pref::SPEC_DATA, "") == text) << text.size();
    }
}

// Fixtures made once with libdeflate at level 1 (a different compressor from ours).
TEST(Extensions, FixturesOfAnIndependentDeflaterDecodeAndOursInflateElsewhere) {
    struct Case {
        const char* fixture;
        std::string text;
    } cases[] = {
        {"AQMA/P9hYmM=", "abc"},
        {"q1bKy0zOzkvMTVWyUnoza+WbpjVKOkolmSU5IIGn3e0vGlofN657Nr1VSUcpJbU4GS76ZGf3s+mt7/f0PN/Z+HL1lBcd7c/XNTzZO1mpFgA=",
         CJK_JSON},
        {"C8lIVSgszUzOVkgqyi/PU0jLr1DIKs0tKFbIL0stUijJSFXISayqVEjJT9dTCCFBMQA=",
         "The quick brown fox jumps over the lazy dog. The quick brown fox jumps over the lazy dog."},
    };
    for (const auto& c : cases) {
        // Both directions are tested apart: foreign streams through our decoder, then our streams
        // through libdeflate. Our output is not compared with the fixture, since two correct
        // compressors may produce different streams for one text.
        EXPECT_EQ(Extensions::Decompress(c.fixture), c.text);
        std::string ours = Extensions::Compress(c.text);
        auto bytes = base::Base64Decode(ours);
        ASSERT_TRUE(bytes.has_value()) << ours;
        EXPECT_EQ(LibdeflateInflate(*bytes, c.text.size() + 16), c.text);
    }
}

TEST(Extensions, DecompressFailuresLogOnceAndGiveEmpty) {
    struct Case {
        std::string input;
        int errors;
    } cases[] = {
        {"", 0},                          // empty inflates to nothing
        {"not base64!", 1},               // a character outside the alphabet
        {"////", 1},                      // Base64, but not a DEFLATE stream
        {Extensions::Compress(CJK_JSON).substr(0, 40), 1},  // a stream cut short
    };
    for (const auto& c : cases) {
        // A new capture per case keeps the counts apart. The count is also what tells an empty
        // input from a damaged one, since both return an empty string.
        ScopedLogCapture log;
        EXPECT_EQ(Extensions::Decompress(c.input), "") << c.input;
        EXPECT_EQ(log.Count(LogType::Error), c.errors) << c.input;
    }
}

TEST_F(PreferenceTest, DamagedStoredStringReadsEmptyWithOneError) {
    // Writing through the store bypasses compression. The percent sign is outside the Base64
    // alphabet, so decoding already fails at that step.
    Preference::Store().SetString("GUEST_ID", "%%% plain text, never compressed %%%");
    ScopedLogCapture log;
    EXPECT_EQ(Preference::LoadPreference(Pref::GUEST_ID, ""), "");
    EXPECT_EQ(log.Count(LogType::Error), 1);
}

// The child saves and leaves at once, without destructors or a close: whatever is not on disk
// when SavePreference returns is lost.
TEST(PrefsStore, WriteIsOnDiskWhenSaveReturns) {
    TempDir dir;
    // The parent opens no store before the fork, because a SQLite connection must not be carried
    // into a child process.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Preference::OpenStore(dir.Path());
        Preference::SavePreference(Pref::GUEST_ID, CJK_JSON);
        Preference::SavePreference(Pref::FPS, 30);
        Preference::SavePreference(Pref::FAIL_STAGE, 1.5f);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The parent reads the file only after the child has ended normally, so a crash in the child
    // is not mistaken for lost writes.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    ScopedLogCapture log;
    Preference::OpenStore(dir.Path());
    EXPECT_EQ(Preference::LoadPreference(Pref::GUEST_ID, ""), CJK_JSON);
    EXPECT_EQ(Preference::LoadPreference(Pref::FPS, 60), 30);
    EXPECT_EQ(Preference::LoadPreference(Pref::FAIL_STAGE, 0.0f), 1.5f);
    EXPECT_EQ(log.Count(LogType::Error), 0);
    Preference::CloseStore();
}

TEST(PrefsStore, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    // A real store with enough rows to span many pages, to be damaged in several ways.
    TempDir source;
    {
        // The inner scope closes the store, so the file is complete before it is read as the good
        // sample. 200 rows of 500 characters make about 100 kB.
        auto store = PrefsStore::Open(source.Path());
        for (int i = 0; i < 200; ++i) store->SetString("K" + std::to_string(i), std::string(500, char('a' + i % 26)));
    }
    const std::string good = ReadFile(source.Path() / "prefs.db");
    // Keeps the cases below meaningful: with more than 20000 bytes, a third is still over 6600, so
    // the truncated file keeps its whole header and is cut later on.
    ASSERT_GT(good.size(), 20000u);

    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"text file", "this is not a database at all\n"},
        {"header overwritten", std::string(100, '\x5a') + good.substr(100)},
        {"truncated", good.substr(0, good.size() / 3)},
        {"pages overwritten", good.substr(0, 4096) + std::string(good.size() - 4096, '\xee')},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.Path() / "prefs.db", c.bytes);
        ScopedLogCapture log;
        auto store = PrefsStore::Open(dir.Path());
        EXPECT_EQ(log.Count(LogType::Error), 1) << c.name;
        // The damaged file is renamed with its bytes unchanged, so its content stays available.
        EXPECT_EQ(ReadFile(dir.Path() / "prefs.db.damaged-1"), c.bytes) << c.name;
        EXPECT_FALSE(store->GetString("K1").has_value()) << c.name;
        EXPECT_TRUE(store->SetInt("FPS", 30)) << c.name;
        // Closes the store before the next open, which has to find a healthy prefs.db: the value
        // is there and the error count stays at 1.
        store.reset();
        EXPECT_EQ(PrefsStore::Open(dir.Path())->GetInt("FPS"), 30) << c.name;
        EXPECT_EQ(log.Count(LogType::Error), 1) << c.name;
    }
}

TEST(PrefsStore, RepeatedDamageTakesTheNextFreeName) {
    TempDir dir;
    ScopedLogCapture log;
    WriteFile(dir.Path() / "prefs.db", "garbage one");
    // The returned store is destroyed at the end of this statement, so the new file is closed
    // before the next line overwrites it.
    PrefsStore::Open(dir.Path());
    WriteFile(dir.Path() / "prefs.db", "garbage two");
    // Drops the error of the first open, so the count at the end covers the second one alone.
    log.Clear();
    auto store = PrefsStore::Open(dir.Path());
    EXPECT_EQ(ReadFile(dir.Path() / "prefs.db.damaged-1"), "garbage one");
    EXPECT_EQ(ReadFile(dir.Path() / "prefs.db.damaged-2"), "garbage two");
    EXPECT_EQ(log.Count(LogType::Error), 1);
}

TEST(PrefsStore, ForeignDatabaseIsMovedAside) {
    TempDir dir;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.Path() / "prefs.db").c_str(), &db), SQLITE_OK);
    // This is a healthy SQLite file whose prefs table has other columns. It must be moved aside
    // because of its layout, although nothing in it is corrupt.
    sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, data BLOB)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ScopedLogCapture log;
    auto store = PrefsStore::Open(dir.Path());
    EXPECT_EQ(log.Count(LogType::Error), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "prefs.db.damaged-1"));
    EXPECT_TRUE(store->SetString("GUEST_ID", "x"));
}

TEST(PrefsStore, UnusableDirectoryKeepsPreferencesInMemory) {
    TempDir dir;
    // A regular file in place of the folder makes every attempt to create prefs.db fail, even for
    // a root user, whom missing permissions would not stop.
    WriteFile(dir.Path() / "file", "a file where a directory should be");
    ScopedLogCapture log;
    auto store = PrefsStore::Open(dir.Path() / "file");
    EXPECT_TRUE(store->Degraded());
    EXPECT_FALSE(store->SetInt("FPS", 30));  // not on the device, but kept
    EXPECT_EQ(store->GetInt("FPS"), 30);
    // The failed open and the failed write together log a single error.
    EXPECT_EQ(log.Count(LogType::Error), 1);
    EXPECT_EQ(ReadFile(dir.Path() / "file"), "a file where a directory should be");
}

// A good file that cannot take writes right now (another process writing, a full disk) keeps
// the player's identity: it is read, left in place, and the writes reach it once it can.
TEST(PrefsStore, BusyOrFullFileIsReadAndKeptAndWritesAreRetried) {
    TempDir dir;
    PrefsStore::Open(dir.Path())->SetString("GUEST_ID", "guest-1");
    const std::filesystem::path file = dir.Path() / "prefs.db";

    {  // another process holds the write lock
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock but still lets others read. That is why the guest
        // id below is readable while the write is refused.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        ScopedLogCapture log;
        auto store = PrefsStore::Open(dir.Path());
        EXPECT_EQ(store->GetString("GUEST_ID"), "guest-1");
        // False means the value is not in the file yet. It stays pending in memory, where GetInt
        // finds it, until the Commit below succeeds and clears the degraded state.
        EXPECT_FALSE(store->SetInt("FPS", 30));
        EXPECT_TRUE(store->Degraded());
        EXPECT_EQ(store->GetInt("FPS"), 30);
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_TRUE(store->Commit());
        EXPECT_FALSE(store->Degraded());
        EXPECT_EQ(log.Count(LogType::Error), 1);
    }
    EXPECT_EQ(PrefsStore::Open(dir.Path())->GetInt("FPS"), 30);

    {  // another process holds the file exclusively for a moment while the store opens
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        // Exclusive locking mode shuts out readers as well, whatever the journal mode. The lock
        // outlasts COMMIT, so closing the connection is what frees the file.
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        // The release needs its own thread because Open is expected to block this one. Open has to
        // wait longer than the 1.5 seconds, and after the thread starts only it may use the
        // connection.
        std::thread release([other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        });
        ScopedLogCapture log;
        auto store = PrefsStore::Open(dir.Path());
        release.join();
        EXPECT_EQ(store->GetString("GUEST_ID"), "guest-1");
        EXPECT_FALSE(store->Degraded());
        EXPECT_EQ(log.Count(LogType::Error), 0);
    }

    {  // the disk is full: the file may not grow by a page
        int64_t pages = 0;
        {
            sqlite3* db = nullptr;
            sqlite3_open(file.c_str(), &db);
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &stmt, nullptr);
            if (sqlite3_step(stmt) == SQLITE_ROW) pages = sqlite3_column_int64(stmt, 0);
            sqlite3_finalize(stmt);
            sqlite3_close(db);
        }
        ASSERT_GT(pages, 0);
        ScopedLogCapture log;
        // The cap equals the current page count, so existing rows can be read but a 200000-byte
        // text finds no room for new pages.
        auto store = PrefsStore::Open(dir.Path(), {.maxPages = pages});
        EXPECT_EQ(store->GetString("GUEST_ID"), "guest-1");
        EXPECT_FALSE(store->SetString("DATA_USER", std::string(200000, 'x')));
        EXPECT_TRUE(store->Degraded());
        EXPECT_EQ(store->GetString("DATA_USER")->size(), 200000u);
        EXPECT_FALSE(store->Commit());
        EXPECT_EQ(log.Count(LogType::Error), 1);  // told once, not at every retry
    }
    auto reopened = PrefsStore::Open(dir.Path());
    EXPECT_EQ(reopened->GetString("GUEST_ID"), "guest-1");
    // Neither a lock nor a full disk counts as damage, so the file must still be in its place.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "prefs.db.damaged-1"));

    // A first start on a full disk runs from memory.
    TempDir fresh;
    // SQLite keeps its schema on page one and needs another page for a table, so with one page not
    // even an empty store can be created.
    auto full = PrefsStore::Open(fresh.Path(), {.maxPages = 1});
    EXPECT_TRUE(full->Degraded());
    full->SetString("GUEST_ID", "guest-2");
    EXPECT_EQ(full->GetString("GUEST_ID"), "guest-2");
}

// With a commit interval, writes reach the file at most once per interval, all at once on
// Commit or close; a crash loses at most the writes since the last commit.
TEST(PrefsStore, CoalescedWritesCommitOncePerIntervalAndOnClose) {
    TempDir dir;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = PrefsStore::Open(dir.Path());
        store->SetCommitInterval(1.0);
        // Times run from 0 to 300/60 = 5 seconds. LAST is set after the final CommitIfDue, so it
        // is still pending when the process ends.
        for (int i = 0; i <= 300; ++i) {  // five seconds of frames, a write in each
            store->SetInt("COINS", i);
            store->CommitIfDue(i / 60.0);
        }
        store->SetInt("LAST", 1);
        // The exit code carries the result, because a failed expectation in the child would not
        // reach the parent. The range leaves room for a commit at time 0 and for rounding at the
        // interval's edge.
        _exit(store->Commits() >= 4 && store->Commits() <= 6 ? 0 : 1);  // a crash: nothing more is written
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    {
        auto store = PrefsStore::Open(dir.Path());
        // If the commit due at 5 seconds is just missed, the last one was at about 4 seconds,
        // where i is 240.
        EXPECT_GE(store->GetInt("COINS").value_or(0), 240);  // at most a second of frames lost
        EXPECT_FALSE(store->GetInt("LAST").has_value());
        store->SetCommitInterval(1.0);
        store->SetInt("LAST", 2);
        store->SetInt("COINS", 301);
        // Nothing has called CommitIfDue or Commit, so both writes are pending and only the close
        // at the end of this scope saves them.
        EXPECT_EQ(store->Commits(), 0);
    }  // closing commits
    auto store = PrefsStore::Open(dir.Path());
    EXPECT_EQ(store->GetInt("LAST"), 2);
    EXPECT_EQ(store->GetInt("COINS"), 301);
}
