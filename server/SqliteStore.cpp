/*
 * Keeps accounts, tokens, player data, rankings, coupons and settings in one SQLite file. Writes
 * become jobs on a queue; a single writer thread takes them in groups, runs each in a savepoint
 * inside one transaction, commits, and then answers the callers. Reads borrow a read-only
 * connection from a pool and run beside the writer. Ranks come from an in-memory index that the
 * writer updates after a commit and before it answers, so a caller whose write has returned finds
 * it there. The schema is migrated and the index loaded before the writer thread starts.
 */
#include "server/SqliteStore.h"

#include <sqlite3.h>

#include <future>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "server/RankOrder.h"

namespace server {

namespace {

// Each entry is one schema version; never edit a released entry, append a new one.
const std::vector<const char*> kMigrations = {
    R"sql(
    CREATE TABLE accounts(
        uid INTEGER PRIMARY KEY AUTOINCREMENT,
        auth_hash TEXT NOT NULL UNIQUE,
        auth_platform TEXT NOT NULL,
        device_hash TEXT NOT NULL,
        nickname TEXT NOT NULL DEFAULT '',
        nickname_key TEXT UNIQUE,
        created_at INTEGER NOT NULL);
    CREATE TABLE tokens(
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        token_hash TEXT NOT NULL UNIQUE,
        uid INTEGER NOT NULL REFERENCES accounts(uid),
        device_hash TEXT NOT NULL,
        superseded INTEGER NOT NULL DEFAULT 0,
        created_at INTEGER NOT NULL);
    CREATE INDEX tokens_uid ON tokens(uid, id);
    CREATE TABLE player_data(
        uid INTEGER NOT NULL REFERENCES accounts(uid),
        category TEXT NOT NULL,
        data TEXT NOT NULL,
        updated_at INTEGER NOT NULL,
        PRIMARY KEY(uid, category));
    CREATE TABLE rankings(
        key TEXT NOT NULL,
        uid INTEGER NOT NULL REFERENCES accounts(uid),
        score INTEGER NOT NULL,
        data TEXT NOT NULL,
        reached_seq INTEGER NOT NULL,
        PRIMARY KEY(key, uid));
    CREATE INDEX rankings_order ON rankings(key, score DESC, reached_seq);
    CREATE TABLE coupons(
        code TEXT PRIMARY KEY,
        rewards TEXT NOT NULL,
        expires_at INTEGER NOT NULL);
    CREATE TABLE coupon_uses(
        code TEXT NOT NULL REFERENCES coupons(code),
        uid INTEGER NOT NULL REFERENCES accounts(uid),
        used_at INTEGER NOT NULL,
        PRIMARY KEY(code, uid));
    CREATE TABLE settings(
        name TEXT PRIMARY KEY,
        value TEXT NOT NULL);
    )sql",
};

// Tokens kept per account; older ones (long superseded or replaced) are dropped at login.
constexpr int kTokensKept = 16;

// The message is the latest error recorded on `db`, so call this before anything else uses the
// connection.
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    throw StoreError("sqlite: " + what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// For SQL without parameters; may hold several statements, as the migrations do. SQLite allocates
// the error text, so it is copied into `what` before being freed, and it can be null.
void Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string what = err ? err : "exec";
        sqlite3_free(err);
        throw StoreError("sqlite: " + what);
    }
}

}  // namespace

/// A connection and the statements prepared on it, kept for its lifetime. Statements are keyed
/// by the address of their SQL text, which is always a literal.
class SqliteConnection {
public:
    // A writing connection creates the file when it is absent; a read-only one needs it to exist.
    SqliteConnection(const std::string& path, bool readOnly) {
        // NOMUTEX drops SQLite's lock per connection, so two threads must not use one connection
        // at the same time. Readers get theirs exclusively from the pool, and the writer's belongs
        // to the writer thread once that runs.
        int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX;
        int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
        if (rc != SQLITE_OK) {
            // A failed open usually still yields a handle that holds the message and has to be
            // closed. The text is copied first because closing frees it.
            std::string what = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close_v2(db_);
            throw StoreError("sqlite: open " + path + ": " + what);
        }
        // Wait up to 10 seconds for another connection's lock before a statement fails as busy.
        sqlite3_busy_timeout(db_, 10000);
        if (!readOnly) {
            // WAL lets readers go on with their snapshot while the writer commits. FULL syncs the
            // log at each commit, so a caller is answered only once its write is on disk. Foreign
            // keys have to be switched on per connection.
            Exec(db_, "PRAGMA journal_mode=WAL");
            Exec(db_, "PRAGMA synchronous=FULL");
            Exec(db_, "PRAGMA foreign_keys=ON");
        }
    }
    ~SqliteConnection() {
        // Statements go first: with one left unfinalized, sqlite3_close_v2 would keep the
        // connection open behind the scenes.
        for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
        sqlite3_close_v2(db_);
    }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* Get() const { return db_; }
    // Compiles `sql` on its first use and hands back the same statement from then on. The cache
    // keeps ownership, so callers reset a statement but never finalize it. A failed prepare throws
    // before anything is cached.
    sqlite3_stmt* Prepared(const char* sql) {
        auto it = cache_.find(sql);
        if (it != cache_.end()) return it->second;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
            Fail(db_, "prepare");
        }
        cache_.emplace(sql, stmt);
        return stmt;
    }

private:
    sqlite3* db_ = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> cache_;
};

namespace {

/// One use of a cached statement; reset for the next use when it goes out of scope.
class Stmt {
public:
    // Two live Stmt objects on the same literal and connection would share one sqlite3_stmt and
    // disturb each other's bindings and position. Let one go out of scope before the next is made.
    Stmt(SqliteConnection& c, const char* sql) : db_(c.Get()), stmt_(c.Prepared(sql)) {}
    ~Stmt() {
        // The reset ends the statement's hold on its read position, and clearing the bindings
        // drops pointers left by BindUncopied. The reset's result is ignored because Step or
        // RunUnlessConflict has already reported the error.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    // Parameter indexes start at 1 (?1), while the columns read by Int and Text start at 0.
    Stmt& Bind(int index, int64_t value) {
        Check(sqlite3_bind_int64(stmt_, index, value));
        return *this;
    }
    Stmt& Bind(int index, const std::string& value) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so `value` may be a temporary.
        Check(sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
        return *this;
    }
    /// Without a copy: `value` must outlive the statement's next reset.
    Stmt& BindUncopied(int index, const std::string& value) {
        Check(sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_STATIC));
        return *this;
    }
    /// True while a row is available.
    bool Step() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Fail(db_, "step");
    }
    /// Runs to completion; answers whether a unique constraint refused it.
    bool RunUnlessConflict() {
        // True when the statement completed, false when a UNIQUE or PRIMARY KEY rule refused the
        // row; other failures, a foreign key among them, throw. A returned row counts as a failure
        // too, so use this only for statements without results. The refused statement changes
        // nothing, and the transaction around it stays usable.
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_DONE) return true;
        int detail = sqlite3_extended_errcode(db_);
        if (detail == SQLITE_CONSTRAINT_UNIQUE || detail == SQLITE_CONSTRAINT_PRIMARYKEY) return false;
        Fail(db_, "step");
    }
    void Run() {
        // Rows are discarded, so this also serves statements that answer something nobody needs.
        while (Step()) {
        }
    }
    // Lets one Stmt run again with new values inside a loop; a statement that has been stepped
    // refuses new bindings until it is reset.
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
    std::string Text(int col) const {
        // The text is fetched before its length, since fetching may convert the value and change
        // its size. NULL becomes an empty string, and using the length keeps embedded zero bytes.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
    }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) Fail(db_, "bind");
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

// Throws for an unknown token, one that belongs to another uid, and a superseded one alike. Writes
// call it inside their own transaction, so no login can supersede the token between this check and
// the write.
void RequireCurrentToken(SqliteConnection& db, const Caller& caller) {
    Stmt s(db, "SELECT superseded FROM tokens WHERE token_hash = ?1 AND uid = ?2");
    s.Bind(1, caller.tokenHash).Bind(2, caller.uid);
    if (!s.Step() || s.Int(0) != 0) throw TokenSuperseded();
}

// Empty both for an account without a nickname and for an unknown uid.
std::string NicknameOf(SqliteConnection& db, int64_t uid) {
    Stmt s(db, "SELECT nickname FROM accounts WHERE uid = ?1");
    s.Bind(1, uid);
    return s.Step() ? s.Text(0) : std::string();
}

/// SQLite's own allocation statistics cost a global mutex on every allocation; nothing reads them.
void ConfigureSqliteOnce() {
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);  // refused (harmlessly) when SQLite already runs
        return true;
    }();
    (void)configured;
}

}  // namespace

/// Every ranked row per key, ordered as the rankings are. Written by the writer thread only,
/// after its commits; rebuilt from the table when another connection changed the file.
class RankIndex {
public:
    // The exclusive lock keeps out request threads, which call RankOf while the writer changes the
    // trees.
    void Put(const std::string& key, int64_t uid, int64_t score, int64_t seq) {
        std::unique_lock lock(mutex_);
        tables_[key].Put(uid, score, seq);
    }
    void Remove(const std::string& key, int64_t uid) {
        std::unique_lock lock(mutex_);
        if (auto table = tables_.find(key); table != tables_.end()) table->second.Remove(uid);
    }
    /// 1 for the best row; -1 when `uid` is not ranked under `key`.
    int64_t RankOf(const std::string& key, int64_t uid) const {
        std::shared_lock lock(mutex_);
        auto table = tables_.find(key);
        return table == tables_.end() ? -1 : table->second.RankOf(uid);
    }
    /// The next "reached" number; the writer thread holds the write lock when it asks.
    int64_t NextSeq() { return ++maxSeq_; }

    /// Inside a write transaction: reloads when another connection committed since the last look.
    void RefreshIfChanged(SqliteConnection& db) {
        // data_version moves when another connection commits to the file, not on this connection's
        // own commits. The writer's changes therefore cause no reload; they arrive through Put and
        // Remove after each commit.
        Stmt version(db, "PRAGMA data_version");
        version.Step();
        const int64_t v = version.Int(0);
        if (loaded_ && v == dataVersion_) return;
        // Taken only for a real reload, so the usual look costs readers nothing. During a rebuild
        // they wait instead of seeing half-filled tables.
        std::unique_lock lock(mutex_);
        tables_.clear();
        maxSeq_ = 0;
        Stmt all(db, "SELECT key, uid, score, reached_seq FROM rankings");
        while (all.Step()) {
            tables_[all.Text(0)].Put(all.Int(1), all.Int(2), all.Int(3));
            // Numbering continues after the highest stored value: with rows at 4 and 9, maxSeq_
            // becomes 9 and NextSeq answers 10. A number lost to a rolled back write leaves a gap,
            // which does no harm as only the order counts.
            maxSeq_ = std::max(maxSeq_, all.Int(3));
        }
        dataVersion_ = v;
        loaded_ = true;
    }
    // Only marks the index for a rebuild at the next RefreshIfChanged; until then RankOf goes on
    // answering from the present tables.
    void Invalidate() { loaded_ = false; }

private:
    // Guards tables_ alone. The three fields after it are used without the lock, which holds
    // because only the writer thread touches them once it runs; before that, the constructor does.
    mutable std::shared_mutex mutex_;
    std::unordered_map<std::string, RankOrder> tables_;
    int64_t maxSeq_ = 0;
    int64_t dataVersion_ = 0;
    bool loaded_ = false;
};

using AfterCommit = std::function<void()>;

// One queued write. CommitGroup runs `work` inside a savepoint, and `work` may set `afterCommit`
// for changes in memory that must wait until the data is durable. `error` holds the job's own
// failure, or the group's when the job had none.
struct SqliteStore::Job {
    std::function<void(SqliteConnection&, AfterCommit&)> work;
    AfterCommit afterCommit;
    std::exception_ptr error;
    std::function<void(std::exception_ptr)> finished;  // on the writer thread, after the commit
};

/// A read connection borrowed from the pool for one call.
class SqliteStore::Reader {
public:
    // Takes the most recently returned connection, or opens a new one when none is idle, so the
    // pool grows to the highest number of reads at once. Declare the Reader before the Stmts that
    // use it: they are then destroyed first and reset before the connection goes back.
    explicit Reader(SqliteStore& store) : store_(store) {
        {
            std::lock_guard lock(store_.readersMutex_);
            if (!store_.readers_.empty()) {
                db_ = std::move(store_.readers_.back());
                store_.readers_.pop_back();
            }
        }
        // Opened outside the lock, so a slow open does not hold up other readers. The count rises
        // only afterwards, so a failed open leaves it unchanged.
        if (!db_) db_ = std::make_unique<SqliteConnection>(store_.path_, true);
        ++store_.readersInUse_;
    }
    ~Reader() {
        --store_.readersInUse_;
        // A read transaction left open by an error would pin an old snapshot in the pool.
        if (!sqlite3_get_autocommit(db_->Get())) sqlite3_exec(db_->Get(), "ROLLBACK", nullptr, nullptr, nullptr);
        std::lock_guard lock(store_.readersMutex_);
        store_.readers_.push_back(std::move(db_));
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    SqliteConnection& operator*() const { return *db_; }

private:
    SqliteStore& store_;
    std::unique_ptr<SqliteConnection> db_;
};

// The order matters: SQLite takes the memory setting only before it is initialized, which the
// first open does. Migrate uses the writer connection on this thread, so the writer thread may
// start only after it.
SqliteStore::SqliteStore(const std::string& path) : path_(path) {
    ConfigureSqliteOnce();
    writer_ = std::make_unique<SqliteConnection>(path, false);
    ranks_ = std::make_unique<RankIndex>();
    Migrate();
    writerThread_ = std::thread([this] { WriterLoop(); });
}

SqliteStore::~SqliteStore() {
    // The writer thread leaves its loop when TakeGroup answers an empty group. It uses this
    // object's members, so it has to be joined before they are destroyed.
    queue_.Stop();
    writerThread_.join();
}

// Applies the missing migrations in one transaction, so a failure leaves the schema as it was. On
// a new file the version is 0: entry 0 runs and is recorded as version 1. At the next start the
// loop begins at 1 and, with one entry, does nothing.
void SqliteStore::Migrate() {
    sqlite3* db = writer_->Get();
    Exec(db, "CREATE TABLE IF NOT EXISTS schema_migrations(version INTEGER PRIMARY KEY, applied_at INTEGER NOT NULL)");
    // Takes the write lock before the version is read; otherwise two processes starting together
    // could both read the same version and apply the same migration.
    Exec(db, "BEGIN IMMEDIATE");
    try {
        Stmt current(*writer_, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
        current.Step();
        int64_t version = current.Int(0);
        // A higher version was written by a server with more migrations; this one does not know
        // that schema and refuses to start.
        if (version > static_cast<int64_t>(kMigrations.size())) {
            throw StoreError("sqlite: database schema " + std::to_string(version) + " is newer than this server");
        }
        for (size_t i = static_cast<size_t>(version); i < kMigrations.size(); ++i) {
            Exec(db, kMigrations[i]);
            Stmt mark(*writer_, "INSERT INTO schema_migrations(version, applied_at) VALUES(?1, strftime('%s','now'))");
            mark.Bind(1, static_cast<int64_t>(i + 1)).Run();
        }
        // Loads the ranks now, so RankOf can answer before the first write arrives.
        ranks_->RefreshIfChanged(*writer_);
        Exec(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Queues `work` and blocks until its group is committed, which is why callers may capture their
// locals by reference. Never call it from the writer thread, that is from `work`, `afterCommit` or
// `finished`: it would wait for a commit only that thread can make.
void SqliteStore::Write(std::function<void(SqliteConnection&, AfterCommit&)> work) {
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> committed = done->get_future();
    job->finished = [done](std::exception_ptr error) {
        if (error) {
            done->set_exception(error);
        } else {
            done->set_value();
        }
    };
    Enqueue(std::move(job));
    committed.get();  // rethrows the job's own failure or the group's
}

void SqliteStore::Enqueue(std::shared_ptr<Job> job) { queue_.Push(std::move(job)); }

void SqliteStore::WriterLoop() {
    for (;;) {
        std::vector<std::shared_ptr<Job>> group = queue_.TakeGroup(kMaxGroup);
        if (group.empty()) return;
        CommitGroup(group);
    }
}

// Runs the group as one transaction, so many writes share the cost of one sync to disk. A job that
// throws is undone alone, while a failure of the transaction itself fails each job in the group.
// Nobody is answered until the outcome is known.
void SqliteStore::CommitGroup(std::vector<std::shared_ptr<Job>>& group) {
    writing_ = true;
    SqliteConnection& db = *writer_;
    std::exception_ptr groupError;
    try {
        // IMMEDIATE takes the write lock up front, so what the jobs read cannot be changed by
        // another process before they write. The index is refreshed under that lock for the same
        // reason, before any job asks for a sequence number.
        Stmt(db, "BEGIN IMMEDIATE").Run();
        ranks_->RefreshIfChanged(db);
        for (auto& job : group) {
            // Each write is a savepoint of its own: a refused one leaves the others in the group.
            Stmt(db, "SAVEPOINT one").Run();
            try {
                job->work(db, job->afterCommit);
                Stmt(db, "RELEASE one").Run();
            } catch (...) {
                job->error = std::current_exception();
                // The job may have set this before it failed; its change must not reach the index.
                job->afterCommit = nullptr;
                sqlite3_exec(db.Get(), "ROLLBACK TO one; RELEASE one", nullptr, nullptr, nullptr);
            }
        }
        Stmt(db, "COMMIT").Run();
    } catch (...) {
        groupError = std::current_exception();
        // SQLite rolls back by itself on some errors, and autocommit is then already on again.
        if (!sqlite3_get_autocommit(db.Get())) sqlite3_exec(db.Get(), "ROLLBACK", nullptr, nullptr, nullptr);
        ranks_->Invalidate();
    }
    ++commits_;
    committedWrites_ += group.size();
    writing_ = false;
    for (auto& job : group) {
        // A job refused on its own keeps its more exact error even when the whole group fails too.
        if (groupError && !job->error) job->error = groupError;
        // Runs before `finished` wakes the caller, so SubmitRanking finds its new score in the
        // index when it asks for the rank.
        if (!job->error && job->afterCommit) job->afterCommit();
        try {
            job->finished(job->error);
        } catch (...) {
            // Out of memory while answering: the writer must live on for the other callers.
        }
    }
}

int SqliteStore::SchemaVersion() {
    Reader reader(*this);
    Stmt s(*reader, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    s.Step();
    return static_cast<int>(s.Int(0));
}

LoginResult SqliteStore::Login(const std::string& authHash, const std::string& platform,
                               const std::string& deviceHash, const std::string& tokenHash, int64_t now) {
    // Finds or creates the account, supersedes the tokens of other devices, issues the new token
    // and prunes old ones, all in one job. If a step fails, for instance because `tokenHash`
    // exists already, a newly created account is undone with it.
    LoginResult result;
    Write([&](SqliteConnection& db, AfterCommit&) {
        result = {};
        {
            Stmt find(db, "SELECT uid, nickname_key IS NOT NULL FROM accounts WHERE auth_hash = ?1");
            find.Bind(1, authHash);
            if (find.Step()) {
                result.uid = find.Int(0);
                result.hasNickname = find.Int(1) != 0;
            }
        }
        // 0 can stand for "not found" because SQLite's automatic uids start at 1.
        if (result.uid == 0) {
            Stmt add(db,
                     "INSERT INTO accounts(auth_hash, auth_platform, device_hash, created_at) VALUES(?1, ?2, ?3, ?4)");
            add.Bind(1, authHash).Bind(2, platform).Bind(3, deviceHash).Bind(4, now).Run();
            result.uid = sqlite3_last_insert_rowid(db.Get());
            result.isNew = true;
        }
        // Tokens of the same device stay valid. After a login on device A and then one on B, A's
        // token is superseded and B's is the current one; a second login on B leaves B's first
        // token usable.
        Stmt supersede(db,
                       "UPDATE tokens SET superseded = 1 WHERE uid = ?1 AND device_hash <> ?2 AND superseded = 0");
        supersede.Bind(1, result.uid).Bind(2, deviceHash).Run();
        Stmt device(db, "UPDATE accounts SET device_hash = ?2 WHERE uid = ?1");
        device.Bind(1, result.uid).Bind(2, deviceHash).Run();
        Stmt issue(db, "INSERT INTO tokens(token_hash, uid, device_hash, created_at) VALUES(?1, ?2, ?3, ?4)");
        issue.Bind(1, tokenHash).Bind(2, result.uid).Bind(3, deviceHash).Bind(4, now).Run();
        // Runs after the insert, so the new token counts among those kept: an account with 16
        // tokens gets a 17th, and the one with the lowest id is deleted. A deleted token is then
        // unknown rather than superseded.
        Stmt prune(db,
                   "DELETE FROM tokens WHERE uid = ?1 AND id NOT IN "
                   "(SELECT id FROM tokens WHERE uid = ?1 ORDER BY id DESC LIMIT ?2)");
        prune.Bind(1, result.uid).Bind(2, int64_t{kTokensKept}).Run();
    });
    return result;
}

TokenCheck SqliteStore::CheckToken(const std::string& tokenHash) {
    Reader reader(*this);
    Stmt s(*reader, "SELECT uid, superseded FROM tokens WHERE token_hash = ?1");
    s.Bind(1, tokenHash);
    // An unknown token gets a default TokenCheck, with no account attached.
    if (!s.Step()) return {};
    return {s.Int(1) != 0 ? TokenState::Superseded : TokenState::Valid, s.Int(0)};
}

void SqliteStore::SaveDataAsync(std::string tokenHash, std::vector<DataEntry> entries, int64_t now, SaveDone done) {
    struct Save {
        std::string tokenHash;
        std::vector<DataEntry> entries;
        TokenCheck check;
    };
    // The caller does not wait, so the job must own its input. `work` and `finished` share this
    // object, through which the token check travels from one to the other.
    auto save = std::make_shared<Save>(Save{std::move(tokenHash), std::move(entries), {}});
    auto job = std::make_shared<Job>();
    job->work = [save, now](SqliteConnection& db, AfterCommit&) {
        TokenCheck& check = save->check;
        {
            Stmt token(db, "SELECT uid, superseded FROM tokens WHERE token_hash = ?1");
            token.Bind(1, save->tokenHash);
            check = {};
            // Returning early is not an error: the job commits without having written, and `done`
            // receives the check that explains why.
            if (!token.Step()) return;
            check = {token.Int(1) != 0 ? TokenState::Superseded : TokenState::Valid, token.Int(0)};
            if (check.state != TokenState::Valid) return;
        }
        Stmt put(db,
                 "INSERT INTO player_data(uid, category, data, updated_at) VALUES(?1, ?2, ?3, ?4) "
                 "ON CONFLICT(uid, category) DO UPDATE SET data = excluded.data, updated_at = excluded.updated_at");
        // Each entry replaces the stored data of its category and leaves other categories alone.
        // If a category occurs twice, the later entry wins.
        for (const auto& e : save->entries) {
            put.Reset();
            // The texts can be bound without a copy because `save` outlives `put`, and each round
            // resets the statement before binding the next entry.
            put.Bind(1, check.uid).BindUncopied(2, e.category).BindUncopied(3, e.json).Bind(4, now).Run();
        }
    };
    // On failure the check made inside the undone transaction is withheld, and the caller gets an
    // empty one with the error.
    job->finished = [save, done = std::move(done)](std::exception_ptr error) { done(error ? TokenCheck{} : save->check, error); };
    Enqueue(std::move(job));
}

namespace {

/// Inside a read transaction.
Lobby ReadLobby(SqliteConnection& db, int64_t uid) {
    Lobby lobby;
    lobby.nickname = NicknameOf(db, uid);
    Stmt s(db, "SELECT category, data FROM player_data WHERE uid = ?1 ORDER BY category");
    s.Bind(1, uid);
    while (s.Step()) lobby.data.push_back({s.Text(0), s.Text(1)});
    return lobby;
}

}  // namespace

Lobby SqliteStore::LoadLobby(int64_t uid) {
    Reader reader(*this);
    SqliteConnection& db = *reader;
    // One read transaction, so the nickname and the data come from the same commit.
    Stmt(db, "BEGIN").Run();
    Lobby lobby = ReadLobby(db, uid);
    Stmt(db, "COMMIT").Run();
    return lobby;
}

TokenLobby SqliteStore::LoadLobbyByToken(const std::string& tokenHash) {
    Reader reader(*this);
    SqliteConnection& db = *reader;
    // The token and the lobby from the same commit, on one borrowed connection.
    Stmt(db, "BEGIN").Run();
    TokenLobby out;
    {
        Stmt s(db, "SELECT uid, superseded FROM tokens WHERE token_hash = ?1");
        s.Bind(1, tokenHash);
        if (s.Step()) out.check = {s.Int(1) != 0 ? TokenState::Superseded : TokenState::Valid, s.Int(0)};
    }
    // For an unknown or superseded token the lobby stays empty and only the check tells why.
    if (out.check.state == TokenState::Valid) out.lobby = ReadLobby(db, out.check.uid);
    Stmt(db, "COMMIT").Run();
    return out;
}

NicknameOutcome SqliteStore::SetNickname(const Caller& caller, const std::string& nickname, const std::string& key) {
    NicknameOutcome outcome = NicknameOutcome::Ok;
    Write([&](SqliteConnection& db, AfterCommit&) {
        RequireCurrentToken(db, caller);
        Stmt s(db, "UPDATE accounts SET nickname = ?2, nickname_key = ?3 WHERE uid = ?1");
        s.Bind(1, caller.uid).Bind(2, nickname).Bind(3, key);
        // The unique nickname_key decides, so two players asking for the same key cannot both get
        // it. A player setting their own key again meets no conflict, since it is the same row.
        outcome = s.RunUnlessConflict() ? NicknameOutcome::Ok : NicknameOutcome::Taken;
    });
    return outcome;
}

CouponResult SqliteStore::UseCoupon(const Caller& caller, const std::string& code, int64_t now) {
    CouponResult result;
    Write([&](SqliteConnection& db, AfterCommit&) {
        RequireCurrentToken(db, caller);
        result = {};
        {
            Stmt find(db, "SELECT rewards, expires_at FROM coupons WHERE code = ?1");
            find.Bind(1, code);
            if (!find.Step()) return void(result.outcome = CouponOutcome::Unknown);
            int64_t expiresAt = find.Int(1);
            // An expiry of 0 means the coupon never expires. Otherwise the moment itself is
            // already too late: with expires_at 1000, 999 passes and 1000 is refused.
            if (expiresAt != 0 && now >= expiresAt) return void(result.outcome = CouponOutcome::Expired);
            result.rewardsJson = find.Text(0);
        }
        Stmt use(db, "INSERT INTO coupon_uses(code, uid, used_at) VALUES(?1, ?2, ?3)");
        use.Bind(1, code).Bind(2, caller.uid).Bind(3, now);
        // The primary key (code, uid) allows one use per account, with no separate lookup. A
        // refused insert also clears the rewards read above, so they go out only with Ok.
        if (!use.RunUnlessConflict()) {
            result = {CouponOutcome::Used, {}};
            return;
        }
        result.outcome = CouponOutcome::Ok;
    });
    return result;
}

void SqliteStore::AddCoupon(const Coupon& coupon) {
    Write([&](SqliteConnection& db, AfterCommit&) {
        // An existing code gets the new rewards and expiry. Its rows in coupon_uses stay, so
        // accounts that used it cannot use it again.
        Stmt s(db,
               "INSERT INTO coupons(code, rewards, expires_at) VALUES(?1, ?2, ?3) "
               "ON CONFLICT(code) DO UPDATE SET rewards = excluded.rewards, expires_at = excluded.expires_at");
        s.Bind(1, coupon.code).Bind(2, coupon.rewardsJson).Bind(3, coupon.expiresAt).Run();
    });
}

RankingResult SqliteStore::SubmitRanking(const Caller& caller, const std::string& key, int64_t score,
                                         const std::string& dataJson, int limit) {
    // The write goes into a group commit; the table and the rank are read afterwards, beside
    // the writer instead of inside it.
    Write([&](SqliteConnection& db, AfterCommit& afterCommit) {
        RequireCurrentToken(db, caller);
        // A score of zero or less takes the player off the ranking.
        if (score <= 0) {
            Stmt drop(db, "DELETE FROM rankings WHERE key = ?1 AND uid = ?2");
            drop.Bind(1, key).Bind(2, caller.uid).Run();
            afterCommit = [this, key, uid = caller.uid] { ranks_->Remove(key, uid); };
            return;
        }
        // The same score again only replaces the data and keeps reached_seq, so the player does
        // not lose their place. SQLite counts matched rows even when the data is identical, so one
        // changed row means the work is done.
        Stmt same(db, "UPDATE rankings SET data = ?3 WHERE key = ?1 AND uid = ?2 AND score = ?4");
        same.Bind(1, key).Bind(2, caller.uid).Bind(3, dataJson).Bind(4, score).Run();
        if (sqlite3_changes(db.Get()) != 0) return;
        // A new score counts as reached now: it goes behind everyone already holding it.
        const int64_t seq = ranks_->NextSeq();
        Stmt put(db,
                 "INSERT INTO rankings(key, uid, score, data, reached_seq) VALUES(?1, ?2, ?3, ?4, ?5) "
                 "ON CONFLICT(key, uid) DO UPDATE SET score = excluded.score, data = excluded.data, "
                 "reached_seq = excluded.reached_seq");
        put.Bind(1, key).Bind(2, caller.uid).Bind(3, score).Bind(4, dataJson).Bind(5, seq).Run();
        afterCommit = [this, key, uid = caller.uid, score, seq] { ranks_->Put(key, uid, score, seq); };
    });

    RankingResult result;
    Reader reader(*this);
    SqliteConnection& db = *reader;
    Stmt(db, "BEGIN").Run();
    {
        Stmt top(db,
                 "SELECT r.uid, a.nickname, r.score, r.data FROM rankings r JOIN accounts a ON a.uid = r.uid "
                 "WHERE r.key = ?1 ORDER BY r.score DESC, r.reached_seq ASC LIMIT ?2");
        top.Bind(1, key).Bind(2, int64_t{limit});
        while (top.Step()) {
            // The size is read before the row is added, so the first row gets rank 1.
            result.top.push_back({top.Int(0), top.Text(1), static_cast<int64_t>(result.top.size()) + 1, top.Int(2),
                                  top.Text(3)});
        }
    }
    result.mine.uid = caller.uid;
    result.mine.nickname = NicknameOf(db, caller.uid);
    {
        Stmt mine(db, "SELECT score, data FROM rankings WHERE key = ?1 AND uid = ?2");
        mine.Bind(1, key).Bind(2, caller.uid);
        if (mine.Step()) {
            result.mine.score = mine.Int(0);
            result.mine.dataJson = mine.Text(1);
            // The index finds the rank in O(log n), where SQL would have to count the rows ahead.
            // It is not tied to this read's snapshot and may already include later commits.
            result.mine.rank = ranks_->RankOf(key, caller.uid);
        } else {
            // No row is stored, as after a score of zero or less: the answer repeats the submitted
            // data, shows no negative score and leaves the rank at its default.
            result.mine.score = score > 0 ? score : 0;
            result.mine.dataJson = dataJson;
        }
    }
    Stmt(db, "COMMIT").Run();
    return result;
}

Settings SqliteStore::LoadSettings() {
    Reader reader(*this);
    Settings settings;
    Stmt s(*reader, "SELECT name, value FROM settings");
    // Names without a row keep the defaults of Settings, and unknown names are skipped. The values
    // are text as written by the setters at the end.
    while (s.Step()) {
        std::string name = s.Text(0);
        std::string value = s.Text(1);
        if (name == "min_version") settings.minVersion = static_cast<int32_t>(std::stol(value));
        if (name == "maintenance") settings.maintenance = value == "1";
        if (name == "spec_version") settings.specVersion = std::stoll(value);
        if (name == "app_version") settings.appVersion = value;
    }
    return settings;
}

void SqliteStore::SetSetting(const std::string& name, const std::string& value) {
    Write([&](SqliteConnection& db, AfterCommit&) {
        Stmt s(db,
               "INSERT INTO settings(name, value) VALUES(?1, ?2) "
               "ON CONFLICT(name) DO UPDATE SET value = excluded.value");
        s.Bind(1, name).Bind(2, value).Run();
    });
}

StoreStats SqliteStore::Stats() {
    StoreStats stats;
    // The writer counts as one connection, in use while a group is being committed. With 3 idle
    // readers, 2 borrowed and a commit running, this gives 3 in use out of a pool of 6.
    stats.poolInUse = readersInUse_ + (writing_ ? 1 : 0);
    {
        std::lock_guard lock(readersMutex_);
        stats.poolSize = static_cast<int>(readers_.size()) + readersInUse_ + 1;
    }
    stats.groupCommits = commits_;
    stats.groupedWrites = committedWrites_;
    return stats;
}

void SqliteStore::Backup(const std::string& destination) {
    SqliteConnection target(destination, false);
    Reader reader(*this);
    sqlite3_backup* backup = sqlite3_backup_init(target.Get(), "main", (*reader).Get(), "main");
    if (backup == nullptr) Fail(target.Get(), "backup");
    // A few hundred pages a step, so writers are never held up for long.
    int rc = SQLITE_OK;
    // OK means pages remain and DONE ends the copy. Busy and locked are tried again after 5 ms
    // with no limit on the attempts, while other results end the loop as a failure.
    do {
        rc = sqlite3_backup_step(backup, 256);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(5);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    // Frees the backup and leaves its error on the target connection, where Fail reads it, so it
    // has to come before the check.
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) Fail(target.Get(), "backup to " + destination);
}

// Each setter stores text in the form LoadSettings parses; a name or format changed here must
// change there too.
void SqliteStore::SetMinVersion(int32_t version) { SetSetting("min_version", std::to_string(version)); }
void SqliteStore::SetMaintenance(bool on) { SetSetting("maintenance", on ? "1" : "0"); }
void SqliteStore::SetSpecVersion(int64_t version) { SetSetting("spec_version", std::to_string(version)); }
void SqliteStore::SetAppVersion(const std::string& version) { SetSetting("app_version", version); }

}  // namespace server
