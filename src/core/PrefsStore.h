// The device's key-value store behind Preference: one SQLite file with an int, a float and a
// string slot per key. Every value lives in memory as well; writes are committed to the file
// (WAL, synchronous=FULL) at once, or at most once per commit interval when one is set. A value
// the device refuses (full or read-only disk, a file locked by another process) stays in memory
// and goes to the file at the next commit that succeeds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class PrefsStore {
public:
    /// File name of the store inside the data directory.
    static constexpr std::string_view FILE_NAME = "prefs.db";

    /// Opens (or creates) `dir`/prefs.db and reads every value it holds. Only a file that SQLite
    /// finds damaged or that is not a store of ours is moved aside as prefs.db.damaged-N (the store
    /// then starts empty). A file that is busy is waited for; one that cannot be written (full or
    /// read-only disk) is read and left untouched, and the store runs from memory, trying the file
    /// again at each commit. Each of these logs one error line. Never fails.
    struct Options {
        /// Caps the file at this many pages (0: no cap); a cap reached fails writes as a full disk does.
        int64_t maxPages = 0;
    };
    static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& dir) { return Open(dir, Options{}); }
    static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& dir, Options options);
    /// A store that lives in memory only (tests and tools).
    static std::unique_ptr<PrefsStore> OpenInMemory();

    /// Commits what is still pending.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // reads: nullopt when the slot was never written
    std::optional<int> GetInt(std::string_view key) const;
    std::optional<float> GetFloat(std::string_view key) const;
    std::optional<std::string> GetString(std::string_view key) const;

    // writes: the value is kept at once; false (with an error logged) when it was to be committed
    // now and the device refused it (it is then kept for the next commit)
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    /// Seconds between two commits of local writes; 0 (the default) commits every write at once.
    void SetCommitInterval(double seconds) { commitInterval_ = seconds; }
    /// Commits every pending write now, in one transaction. True when nothing is left pending.
    bool Commit();
    /// Commits when writes are pending and the interval has passed since the last attempt;
    /// `now` is any steadily rising count of seconds (the frame loop's real time).
    void CommitIfDue(double now);
    /// True while writes are pending.
    bool Pending() const { return !dirty_.empty(); }
    /// True while the file refuses writes (or could not be opened for writing): values live in
    /// memory only until a commit succeeds.
    bool Degraded() const { return degraded_; }
    /// Transactions committed to the file since the store was opened.
    int64_t Commits() const { return commits_; }

    /// The file behind the store; empty for a store in memory.
    const std::filesystem::path& Path() const { return path_; }

private:
    struct Row {
        std::optional<int64_t> i;
        std::optional<double> f;
        std::optional<std::string> s;
    };
    /// A failed connection: SQLite's primary result code and its text.
    struct Failure {
        int code;
        std::string text;
        bool Damaged() const;
    };
    struct CloseDb {
        void operator()(sqlite3* db) const;
    };
    using Db = std::unique_ptr<sqlite3, CloseDb>;

    PrefsStore() = default;
    /// Opens the file for writing, checks it and creates the table, waiting up to `busyMs` for a
    /// lock another process holds; a failure leaves db_ closed.
    std::optional<Failure> Connect(int busyMs);
    /// Reads every row of the file into rows_, through a read-only connection when needed.
    bool ReadRows(sqlite3* db);
    bool ReadRowsReadOnly();
    bool Set(std::string_view key, Row change);

    Options options_;
    std::filesystem::path path_;  // empty for a store in memory
    Db db_;                       // the writable connection; null while the file refuses us
    std::map<std::string, Row, std::less<>> rows_;
    std::set<std::string, std::less<>> dirty_;
    double commitInterval_ = 0;
    std::optional<double> lastAttempt_;
    bool degraded_ = false;
    int64_t commits_ = 0;
};
