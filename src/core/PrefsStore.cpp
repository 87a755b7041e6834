/*
 * Keeps the preferences as an in-memory map of rows and mirrors it into a SQLite table. Open
 * connects, checks and reads the file; a damaged file is renamed and replaced by an empty one, and
 * a file that stays unusable leaves a store running from memory. Getters look only at the map.
 * Setters change the map, mark the key dirty and, unless commits are coalesced, commit at once.
 * Commit writes the dirty rows in one transaction, and keys stay dirty until it succeeds, so a
 * later commit retries a failed write.
 */
#include "core/PrefsStore.h"

#include <sqlite3.h>

#include <system_error>

#include "base/Debug.h"

namespace {

// Each row has three independent nullable slots, so one key can hold an int, a float and a string,
// and NULL means that slot was never written.
constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, i INTEGER, f REAL, s TEXT)";
constexpr const char* READ_ALL = "SELECT key, i, f, s FROM prefs";
constexpr const char* WRITE_ROW = "INSERT OR REPLACE INTO prefs (key, i, f, s) VALUES (?1, ?2, ?3, ?4)";
// Tries of a file that another process holds locked, each waiting up to the busy time-out.
constexpr int OPEN_TRIES = 3;
constexpr int OPEN_BUSY_MS = 1000;
// A commit runs inside a frame: it waits only briefly for a lock and tries again later.
constexpr int COMMIT_BUSY_MS = 100;

std::filesystem::path WithSuffix(const std::filesystem::path& p, std::string_view suffix) {
    std::filesystem::path out = p;
    out += std::string(suffix);
    return out;
}

/// Moves a damaged file (and its write-ahead log, which belongs to it) out of the way under the
/// first free name prefs.db.damaged-N. Returns the new name, or nullopt when it could not be moved.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path) {
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        auto target = WithSuffix(path, ".damaged-" + std::to_string(n));
        // A name also counts as taken when only its -wal exists, since the moved database would
        // otherwise be paired with a log that is not its own.
        if (std::filesystem::exists(target, ec) || std::filesystem::exists(WithSuffix(target, "-wal"), ec)) {
            continue;
        }
        std::filesystem::rename(path, target, ec);
        if (ec) return std::nullopt;
        // A stale log next to a fresh database would be replayed into it.
        if (std::filesystem::exists(WithSuffix(path, "-wal"), ec)) {
            std::filesystem::rename(WithSuffix(path, "-wal"), WithSuffix(target, "-wal"), ec);
            if (ec) std::filesystem::remove(WithSuffix(path, "-wal"), ec);
        }
        std::filesystem::remove(WithSuffix(path, "-shm"), ec);
        return target;
    }
    return std::nullopt;
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Extended result codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xff = 5 is SQLITE_BUSY.
int PrimaryCode(sqlite3* db) { return sqlite3_errcode(db) & 0xff; }

}  // namespace

void PrefsStore::CloseDb::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

bool PrefsStore::Failure::Damaged() const { return code == SQLITE_CORRUPT || code == SQLITE_NOTADB; }

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::filesystem::path& dir, Options options) {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    store->options_ = options;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const auto path = dir / FILE_NAME;
    store->path_ = path;

    std::optional<Failure> failure;
    for (int attempt = 0; attempt < OPEN_TRIES; ++attempt) {
        failure = store->Connect(OPEN_BUSY_MS);
        if (!failure) break;
        if (failure->code != SQLITE_BUSY && failure->code != SQLITE_LOCKED) break;
    }
    if (!failure && store->ReadRows(store->db_.get())) return store;
    // The connection opened but its rows could not be read. Code and message are taken before the
    // reset below closes the handle they come from.
    if (!failure) failure = Failure{PrimaryCode(store->db_.get()), sqlite3_errmsg(store->db_.get())};
    store->db_.reset();

    // Only a file that SQLite itself calls damaged is moved aside: a busy, full or read-only one
    // holds the player's identity and stays where it is.
    if (failure->Damaged() && std::filesystem::exists(path, ec)) {
        if (auto moved = MoveAside(path)) {
            // The rename left the path free, so this connect creates an empty database. If even
            // that fails, control falls through to running from memory.
            if (!store->Connect(OPEN_BUSY_MS)) {
                Debug::LogErrorFormat("Preference file {0} is unreadable ({1}): moved to {2}, starting empty",
                                      path.string(), failure->text, moved->string());
                return store;
            }
            store->db_.reset();
        }
    }
    // Values are still read where possible, so that a locked or read-only file does not look like
    // a first start.
    if (std::filesystem::exists(path, ec)) store->ReadRowsReadOnly();
    store->degraded_ = true;
    Debug::LogErrorFormat(
        "Preference file {0} cannot be written ({1}): {2} values read, running from memory and trying the file again",
        path.string(), failure->text, store->rows_.size());
    return store;
}

// An empty path_ marks a memory-only store; Commit then drops the dirty marks without touching
// SQLite.
std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() { return std::unique_ptr<PrefsStore>(new PrefsStore()); }

PrefsStore::~PrefsStore() { Commit(); }

std::optional<PrefsStore::Failure> PrefsStore::Connect(int busyMs) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Owned before the result is checked: sqlite3_open_v2 usually hands back a handle even when it
    // fails, and that one must be closed too.
    db_.reset(raw);
    if (rc != SQLITE_OK) return Failure{rc & 0xff, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)};
    sqlite3* db = db_.get();
    sqlite3_busy_timeout(db, busyMs);
    // Reads code and message before closing, because both live in the connection.
    auto fail = [this, db] {
        Failure failure{PrimaryCode(db), sqlite3_errmsg(db)};
        db_.reset();
        return failure;
    };
    // The page limit belongs to the connection, not to the file, so it is set on each connect; 0
    // leaves SQLite's own limit.
    if (options_.maxPages > 0 &&
        !Exec(db, ("PRAGMA max_page_count=" + std::to_string(options_.maxPages)).c_str())) {
        return fail();
    }
    // WAL with FULL syncs the log on every commit, so a committed write survives a power cut.
    if (!Exec(db, "PRAGMA journal_mode=WAL") || !Exec(db, "PRAGMA synchronous=FULL")) return fail();
    {
        // quick_check(1) reports at most one problem, and a sound file answers with the single row
        // "ok". No row at all means the check itself failed; a row with other text is treated as
        // corruption.
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr) != SQLITE_OK) return fail();
        const int step = sqlite3_step(check);
        const auto text = step == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : nullptr;
        const bool ok = text != nullptr && std::string_view(text) == "ok";
        std::string answer = text ? text : "no answer";
        sqlite3_finalize(check);
        if (step != SQLITE_ROW) return fail();
        if (!ok) {
            db_.reset();
            return Failure{SQLITE_CORRUPT, "integrity check: " + answer};
        }
    }
    if (!Exec(db, SCHEMA)) return fail();
    {
        // A database of someone else's making may have a prefs table of another shape.
        sqlite3_stmt* probe = nullptr;
        const int prc = sqlite3_prepare_v2(db, READ_ALL, -1, &probe, nullptr);
        sqlite3_finalize(probe);
        if (prc != SQLITE_OK) {
            // A missing column gives the generic SQLITE_ERROR, which becomes SQLITE_NOTADB so that
            // Damaged() holds and Open moves the file aside.
            Failure failure{PrimaryCode(db) == SQLITE_ERROR ? SQLITE_NOTADB : PrimaryCode(db), sqlite3_errmsg(db)};
            db_.reset();
            return failure;
        }
    }
    sqlite3_busy_timeout(db, COMMIT_BUSY_MS);
    return std::nullopt;
}

bool PrefsStore::ReadRows(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, READ_ALL, -1, &stmt, nullptr) != SQLITE_OK) return false;
    // Collected apart first, so a read that breaks off halfway leaves rows_ unchanged.
    std::map<std::string, Row, std::less<>> rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (key == nullptr) continue;
        Row row;
        if (sqlite3_column_type(stmt, 1) != SQLITE_NULL) row.i = sqlite3_column_int64(stmt, 1);
        if (sqlite3_column_type(stmt, 2) != SQLITE_NULL) row.f = sqlite3_column_double(stmt, 2);
        if (sqlite3_column_type(stmt, 3) != SQLITE_NULL) {
            const auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3));
            // The byte count, rather than a terminating zero, sets the length, so text with
            // embedded zeros stays whole.
            row.s = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 3)));
        }
        rows[key] = std::move(row);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return false;
    // Values written before the file could be read stay the newer ones.
    for (auto& [key, row] : rows) {
        if (!dirty_.contains(key)) rows_[key] = std::move(row);
    }
    return true;
}

// Each handle here is closed at the end of its round and never becomes db_, so a later Commit
// still has to connect for writing.
bool PrefsStore::ReadRowsReadOnly() {
    // A read-only folder cannot hold the log's index file; an immutable open needs none.
    const std::string uris[] = {"file:" + path_.string() + "?mode=ro",
                                "file:" + path_.string() + "?mode=ro&immutable=1"};
    for (const std::string& uri : uris) {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        Db db(raw);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(raw, OPEN_BUSY_MS);
            if (ReadRows(raw)) return true;
        }
    }
    return false;
}

bool PrefsStore::Commit() {
    if (dirty_.empty()) return true;
    if (path_.empty()) {
        dirty_.clear();
        return true;
    }
    if (!db_ && Connect(COMMIT_BUSY_MS)) {
        // still refused; the values stay in memory for the next try
        degraded_ = true;
        return false;
    }
    sqlite3* db = db_.get();
    sqlite3_stmt* stmt = nullptr;
    // BEGIN IMMEDIATE takes the write lock up front, so a lock held elsewhere shows here and not
    // halfway through the rows.
    bool ok = Exec(db, "BEGIN IMMEDIATE") && sqlite3_prepare_v2(db, WRITE_ROW, -1, &stmt, nullptr) == SQLITE_OK;
    for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
        const Row& row = rows_[*it];
        sqlite3_reset(stmt);
        // SQLITE_STATIC makes SQLite read this memory without copying it; the key in dirty_ and
        // the row in rows_ must stay unchanged until the statement has run.
        sqlite3_bind_text(stmt, 1, it->data(), static_cast<int>(it->size()), SQLITE_STATIC);
        // Bindings survive a reset, so an empty slot is bound to null explicitly; otherwise the
        // previous row's value would be written.
        if (row.i) sqlite3_bind_int64(stmt, 2, *row.i); else sqlite3_bind_null(stmt, 2);
        if (row.f) sqlite3_bind_double(stmt, 3, *row.f); else sqlite3_bind_null(stmt, 3);
        if (row.s) {
            sqlite3_bind_text64(stmt, 4, row.s->data(), row.s->size(), SQLITE_STATIC, SQLITE_UTF8);
        } else {
            sqlite3_bind_null(stmt, 4);
        }
        ok = sqlite3_step(stmt) == SQLITE_DONE;
    }
    sqlite3_finalize(stmt);
    ok = ok && Exec(db, "COMMIT");
    if (!ok) {
        // Taken first, since a ROLLBACK would replace the message.
        const std::string why = sqlite3_errmsg(db);
        // Autocommit is off only inside an open transaction; after a failed BEGIN or a rollback by
        // SQLite itself there is nothing to undo.
        if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
        if (!degraded_) {
            Debug::LogErrorFormat("Preferences could not be saved to {0} ({1}): kept in memory, trying again",
                                  path_.string(), why);
        }
        degraded_ = true;
        return false;
    }
    if (degraded_) Debug::LogFormat("Preferences are saved to {0} again", path_.string());
    degraded_ = false;
    dirty_.clear();
    ++commits_;
    return true;
}

void PrefsStore::CommitIfDue(double now) {
    if (dirty_.empty()) return;
    if (lastAttempt_ && now - *lastAttempt_ < commitInterval_) return;
    // Set before the commit, so a refused one also waits out the interval instead of being
    // repeated on the next call. With an interval of 5 and an attempt at 10.0, a call at 14.9
    // returns early and one at 15.0 commits.
    lastAttempt_ = now;
    Commit();
}

// Merges only the slots present in `change`, so setting an int keeps the float and string under
// the same key. With a commit interval set, true means accepted into memory, not yet saved.
bool PrefsStore::Set(std::string_view key, Row change) {
    auto it = rows_.find(key);
    if (it == rows_.end()) it = rows_.emplace(std::string(key), Row{}).first;
    if (change.i) it->second.i = change.i;
    if (change.f) it->second.f = change.f;
    if (change.s) it->second.s = std::move(change.s);
    if (!dirty_.contains(key)) dirty_.emplace(key);
    // Commit logs the moment the device starts refusing, not every refused write.
    return commitInterval_ > 0 || Commit();
}

std::optional<int> PrefsStore::GetInt(std::string_view key) const {
    auto it = rows_.find(key);
    if (it == rows_.end() || !it->second.i) return std::nullopt;
    return static_cast<int>(*it->second.i);
}

std::optional<float> PrefsStore::GetFloat(std::string_view key) const {
    auto it = rows_.find(key);
    if (it == rows_.end() || !it->second.f) return std::nullopt;
    return static_cast<float>(*it->second.f);
}

std::optional<std::string> PrefsStore::GetString(std::string_view key) const {
    auto it = rows_.find(key);
    if (it == rows_.end() || !it->second.s) return std::nullopt;
    return it->second.s;
}

bool PrefsStore::SetInt(std::string_view key, int value) { return Set(key, Row{.i = value}); }

bool PrefsStore::SetFloat(std::string_view key, float value) {
    // Widening a float to double is exact, so the narrowing in GetFloat gives back the same finite
    // value.
    return Set(key, Row{.f = static_cast<double>(value)});
}

bool PrefsStore::SetString(std::string_view key, std::string_view value) {
    return Set(key, Row{.s = std::string(value)});
}
