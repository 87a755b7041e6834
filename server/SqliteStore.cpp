#include "server/SqliteStore.h"

#include <sqlite3.h>

#include <vector>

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

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    throw StoreError("sqlite: " + what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

class Stmt {
public:
    Stmt(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) Fail(db, "prepare");
    }
    ~Stmt() { sqlite3_finalize(stmt_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& Bind(int index, int64_t value) {
        Check(sqlite3_bind_int64(stmt_, index, value));
        return *this;
    }
    Stmt& Bind(int index, const std::string& value) {
        Check(sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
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
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_DONE) return true;
        int detail = sqlite3_extended_errcode(db_);
        if (detail == SQLITE_CONSTRAINT_UNIQUE || detail == SQLITE_CONSTRAINT_PRIMARYKEY) return false;
        Fail(db_, "step");
    }
    void Run() {
        while (Step()) {
        }
    }
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
    std::string Text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
    }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) Fail(db_, "bind");
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

void Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string what = err ? err : "exec";
        sqlite3_free(err);
        throw StoreError("sqlite: " + what);
    }
}

/// BEGIN IMMEDIATE takes the write lock up front, so a transaction never fails half way on a
/// lock upgrade; an uncommitted transaction rolls back when it goes out of scope.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db) { Exec(db_, "BEGIN IMMEDIATE"); }
    ~Transaction() {
        if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit() {
        Exec(db_, "COMMIT");
        done_ = true;
    }

private:
    sqlite3* db_;
    bool done_ = false;
};

void RequireCurrentToken(sqlite3* db, const Caller& caller) {
    Stmt s(db, "SELECT superseded FROM tokens WHERE token_hash = ?1 AND uid = ?2");
    s.Bind(1, caller.tokenHash).Bind(2, caller.uid);
    if (!s.Step() || s.Int(0) != 0) throw TokenSuperseded();
}

std::string NicknameOf(sqlite3* db, int64_t uid) {
    Stmt s(db, "SELECT nickname FROM accounts WHERE uid = ?1");
    s.Bind(1, uid);
    return s.Step() ? s.Text(0) : std::string();
}

}  // namespace

void SqliteStore::Closer::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

/// A read connection borrowed from the pool for one call.
class SqliteStore::Reader {
public:
    explicit Reader(SqliteStore& store) : store_(store) {
        {
            std::lock_guard lock(store_.readersMutex_);
            if (!store_.readers_.empty()) {
                db_ = std::move(store_.readers_.back());
                store_.readers_.pop_back();
            }
        }
        if (!db_) db_ = Open(store_.path_, true);
    }
    ~Reader() {
        // A read transaction left open by an error would pin an old snapshot in the pool.
        if (!sqlite3_get_autocommit(db_.get())) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        std::lock_guard lock(store_.readersMutex_);
        store_.readers_.push_back(std::move(db_));
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    sqlite3* Get() const { return db_.get(); }

private:
    SqliteStore& store_;
    Connection db_;
};

SqliteStore::Connection SqliteStore::Open(const std::string& path, bool readOnly) {
    sqlite3* raw = nullptr;
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) Fail(raw, "open " + path);
    sqlite3_busy_timeout(db.get(), 10000);
    if (!readOnly) {
        Exec(db.get(), "PRAGMA journal_mode=WAL");
        Exec(db.get(), "PRAGMA synchronous=FULL");
        Exec(db.get(), "PRAGMA foreign_keys=ON");
    }
    return db;
}

SqliteStore::SqliteStore(const std::string& path) : path_(path), db_(Open(path, false)) { Migrate(); }

SqliteStore::~SqliteStore() = default;

void SqliteStore::Migrate() {
    std::lock_guard lock(mutex_);
    sqlite3* db = db_.get();
    Exec(db, "CREATE TABLE IF NOT EXISTS schema_migrations(version INTEGER PRIMARY KEY, applied_at INTEGER NOT NULL)");
    Transaction tx(db);
    Stmt current(db, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    current.Step();
    int64_t version = current.Int(0);
    if (version > static_cast<int64_t>(kMigrations.size())) {
        throw StoreError("sqlite: database schema " + std::to_string(version) + " is newer than this server");
    }
    for (size_t i = static_cast<size_t>(version); i < kMigrations.size(); ++i) {
        Exec(db, kMigrations[i]);
        Stmt mark(db, "INSERT INTO schema_migrations(version, applied_at) VALUES(?1, strftime('%s','now'))");
        mark.Bind(1, static_cast<int64_t>(i + 1)).Run();
    }
    tx.Commit();
}

int SqliteStore::SchemaVersion() {
    Reader reader(*this);
    Stmt s(reader.Get(), "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    s.Step();
    return static_cast<int>(s.Int(0));
}

LoginResult SqliteStore::Login(const std::string& authHash, const std::string& platform,
                               const std::string& deviceHash, const std::string& tokenHash, int64_t now) {
    std::lock_guard lock(mutex_);
    sqlite3* db = db_.get();
    Transaction tx(db);
    LoginResult result;
    {
        Stmt find(db, "SELECT uid, nickname_key IS NOT NULL FROM accounts WHERE auth_hash = ?1");
        find.Bind(1, authHash);
        if (find.Step()) {
            result.uid = find.Int(0);
            result.hasNickname = find.Int(1) != 0;
        }
    }
    if (result.uid == 0) {
        Stmt add(db, "INSERT INTO accounts(auth_hash, auth_platform, device_hash, created_at) VALUES(?1, ?2, ?3, ?4)");
        add.Bind(1, authHash).Bind(2, platform).Bind(3, deviceHash).Bind(4, now).Run();
        result.uid = sqlite3_last_insert_rowid(db);
        result.isNew = true;
    }
    Stmt supersede(db, "UPDATE tokens SET superseded = 1 WHERE uid = ?1 AND device_hash <> ?2 AND superseded = 0");
    supersede.Bind(1, result.uid).Bind(2, deviceHash).Run();
    Stmt device(db, "UPDATE accounts SET device_hash = ?2 WHERE uid = ?1");
    device.Bind(1, result.uid).Bind(2, deviceHash).Run();
    Stmt issue(db, "INSERT INTO tokens(token_hash, uid, device_hash, created_at) VALUES(?1, ?2, ?3, ?4)");
    issue.Bind(1, tokenHash).Bind(2, result.uid).Bind(3, deviceHash).Bind(4, now).Run();
    Stmt prune(db,
               "DELETE FROM tokens WHERE uid = ?1 AND id NOT IN "
               "(SELECT id FROM tokens WHERE uid = ?1 ORDER BY id DESC LIMIT ?2)");
    prune.Bind(1, result.uid).Bind(2, int64_t{kTokensKept}).Run();
    tx.Commit();
    return result;
}

TokenCheck SqliteStore::CheckToken(const std::string& tokenHash) {
    Reader reader(*this);
    Stmt s(reader.Get(), "SELECT uid, superseded FROM tokens WHERE token_hash = ?1");
    s.Bind(1, tokenHash);
    if (!s.Step()) return {};
    return {s.Int(1) != 0 ? TokenState::Superseded : TokenState::Valid, s.Int(0)};
}

void SqliteStore::SaveData(const Caller& caller, const std::vector<DataEntry>& entries, int64_t now) {
    std::lock_guard lock(mutex_);
    sqlite3* db = db_.get();
    Transaction tx(db);
    RequireCurrentToken(db, caller);
    Stmt put(db,
             "INSERT INTO player_data(uid, category, data, updated_at) VALUES(?1, ?2, ?3, ?4) "
             "ON CONFLICT(uid, category) DO UPDATE SET data = excluded.data, updated_at = excluded.updated_at");
    for (const auto& e : entries) {
        put.Reset();
        put.Bind(1, caller.uid).Bind(2, e.category).Bind(3, e.json).Bind(4, now).Run();
    }
    tx.Commit();
}

Lobby SqliteStore::LoadLobby(int64_t uid) {
    Reader reader(*this);
    sqlite3* db = reader.Get();
    // One read transaction, so the nickname and the data come from the same commit.
    Exec(db, "BEGIN");
    Lobby lobby;
    lobby.nickname = NicknameOf(db, uid);
    Stmt s(db, "SELECT category, data FROM player_data WHERE uid = ?1 ORDER BY category");
    s.Bind(1, uid);
    while (s.Step()) lobby.data.push_back({s.Text(0), s.Text(1)});
    Exec(db, "COMMIT");
    return lobby;
}

NicknameOutcome SqliteStore::SetNickname(const Caller& caller, const std::string& nickname, const std::string& key) {
    std::lock_guard lock(mutex_);
    sqlite3* db = db_.get();
    Transaction tx(db);
    RequireCurrentToken(db, caller);
    Stmt s(db, "UPDATE accounts SET nickname = ?2, nickname_key = ?3 WHERE uid = ?1");
    s.Bind(1, caller.uid).Bind(2, nickname).Bind(3, key);
    if (!s.RunUnlessConflict()) return NicknameOutcome::Taken;
    tx.Commit();
    return NicknameOutcome::Ok;
}

CouponResult SqliteStore::UseCoupon(const Caller& caller, const std::string& code, int64_t now) {
    std::lock_guard lock(mutex_);
    sqlite3* db = db_.get();
    Transaction tx(db);
    RequireCurrentToken(db, caller);
    CouponResult result;
    {
        Stmt find(db, "SELECT rewards, expires_at FROM coupons WHERE code = ?1");
        find.Bind(1, code);
        if (!find.Step()) return {CouponOutcome::Unknown, {}};
        int64_t expiresAt = find.Int(1);
        if (expiresAt != 0 && now >= expiresAt) return {CouponOutcome::Expired, {}};
        result.rewardsJson = find.Text(0);
    }
    Stmt use(db, "INSERT INTO coupon_uses(code, uid, used_at) VALUES(?1, ?2, ?3)");
    use.Bind(1, code).Bind(2, caller.uid).Bind(3, now);
    if (!use.RunUnlessConflict()) return {CouponOutcome::Used, {}};
    tx.Commit();
    result.outcome = CouponOutcome::Ok;
    return result;
}

void SqliteStore::AddCoupon(const Coupon& coupon) {
    std::lock_guard lock(mutex_);
    Stmt s(db_.get(),
           "INSERT INTO coupons(code, rewards, expires_at) VALUES(?1, ?2, ?3) "
           "ON CONFLICT(code) DO UPDATE SET rewards = excluded.rewards, expires_at = excluded.expires_at");
    s.Bind(1, coupon.code).Bind(2, coupon.rewardsJson).Bind(3, coupon.expiresAt).Run();
}

RankingResult SqliteStore::SubmitRanking(const Caller& caller, const std::string& key, int64_t score,
                                         const std::string& dataJson, int limit) {
    std::lock_guard lock(mutex_);
    sqlite3* db = db_.get();
    Transaction tx(db);
    RequireCurrentToken(db, caller);
    if (score <= 0) {
        Stmt drop(db, "DELETE FROM rankings WHERE key = ?1 AND uid = ?2");
        drop.Bind(1, key).Bind(2, caller.uid).Run();
    } else {
        Stmt same(db, "UPDATE rankings SET data = ?3 WHERE key = ?1 AND uid = ?2 AND score = ?4");
        same.Bind(1, key).Bind(2, caller.uid).Bind(3, dataJson).Bind(4, score).Run();
        if (sqlite3_changes(db) == 0) {
            // A new score counts as reached now: it goes behind everyone already holding it.
            Stmt put(db,
                     "INSERT INTO rankings(key, uid, score, data, reached_seq) "
                     "VALUES(?1, ?2, ?3, ?4, (SELECT COALESCE(MAX(reached_seq), 0) + 1 FROM rankings)) "
                     "ON CONFLICT(key, uid) DO UPDATE SET score = excluded.score, data = excluded.data, "
                     "reached_seq = excluded.reached_seq");
            put.Bind(1, key).Bind(2, caller.uid).Bind(3, score).Bind(4, dataJson).Run();
        }
    }
    RankingResult result;
    Stmt top(db,
             "SELECT r.uid, a.nickname, r.score, r.data FROM rankings r JOIN accounts a ON a.uid = r.uid "
             "WHERE r.key = ?1 ORDER BY r.score DESC, r.reached_seq ASC LIMIT ?2");
    top.Bind(1, key).Bind(2, int64_t{limit});
    while (top.Step()) {
        result.top.push_back({top.Int(0), top.Text(1), static_cast<int64_t>(result.top.size()) + 1, top.Int(2),
                              top.Text(3)});
    }
    result.mine.uid = caller.uid;
    result.mine.nickname = NicknameOf(db, caller.uid);
    Stmt mine(db,
              "SELECT r.score, r.data, 1 + (SELECT COUNT(*) FROM rankings o WHERE o.key = r.key AND "
              "(o.score > r.score OR (o.score = r.score AND o.reached_seq < r.reached_seq))) "
              "FROM rankings r WHERE r.key = ?1 AND r.uid = ?2");
    mine.Bind(1, key).Bind(2, caller.uid);
    if (mine.Step()) {
        result.mine.score = mine.Int(0);
        result.mine.dataJson = mine.Text(1);
        result.mine.rank = mine.Int(2);
    } else {
        result.mine.score = score > 0 ? score : 0;
        result.mine.dataJson = dataJson;
    }
    tx.Commit();
    return result;
}

Settings SqliteStore::LoadSettings() {
    Reader reader(*this);
    Settings settings;
    Stmt s(reader.Get(), "SELECT name, value FROM settings");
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
    std::lock_guard lock(mutex_);
    Stmt s(db_.get(),
           "INSERT INTO settings(name, value) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE SET value = excluded.value");
    s.Bind(1, name).Bind(2, value).Run();
}

StoreStats SqliteStore::Stats() { return {}; }

void SqliteStore::Backup(const std::string& destination) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(destination.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Connection target(raw);
    if (rc != SQLITE_OK) Fail(raw, "open " + destination);
    Reader reader(*this);
    sqlite3_backup* backup = sqlite3_backup_init(target.get(), "main", reader.Get(), "main");
    if (backup == nullptr) Fail(target.get(), "backup");
    // A few hundred pages a step, so writers are never held up for long.
    do {
        rc = sqlite3_backup_step(backup, 256);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(5);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) Fail(target.get(), "backup to " + destination);
}

void SqliteStore::SetMinVersion(int32_t version) { SetSetting("min_version", std::to_string(version)); }
void SqliteStore::SetMaintenance(bool on) { SetSetting("maintenance", on ? "1" : "0"); }
void SqliteStore::SetSpecVersion(int64_t version) { SetSetting("spec_version", std::to_string(version)); }
void SqliteStore::SetAppVersion(const std::string& version) { SetSetting("app_version", version); }

}  // namespace server
