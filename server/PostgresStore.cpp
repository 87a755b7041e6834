#include "server/PostgresStore.h"

#include <pqxx/pqxx>

namespace server {

struct PgConnection {
    explicit PgConnection(const std::string& url) : c(url) {}
    pqxx::connection c;
};

namespace {

// Each entry is one schema version; never edit a released entry, append a new one.
const std::vector<const char*> kMigrations = {
    R"sql(
    CREATE TABLE accounts(
        uid BIGSERIAL PRIMARY KEY,
        auth_hash TEXT NOT NULL UNIQUE,
        auth_platform TEXT NOT NULL,
        device_hash TEXT NOT NULL,
        nickname TEXT NOT NULL DEFAULT '',
        nickname_key TEXT UNIQUE,
        created_at BIGINT NOT NULL);
    CREATE TABLE tokens(
        id BIGSERIAL PRIMARY KEY,
        token_hash TEXT NOT NULL UNIQUE,
        uid BIGINT NOT NULL REFERENCES accounts(uid),
        device_hash TEXT NOT NULL,
        superseded BOOLEAN NOT NULL DEFAULT FALSE,
        created_at BIGINT NOT NULL);
    CREATE INDEX tokens_uid ON tokens(uid, id);
    CREATE TABLE player_data(
        uid BIGINT NOT NULL REFERENCES accounts(uid),
        category TEXT NOT NULL,
        data TEXT NOT NULL,
        updated_at BIGINT NOT NULL,
        PRIMARY KEY(uid, category));
    CREATE SEQUENCE ranking_seq;
    CREATE TABLE rankings(
        key TEXT NOT NULL,
        uid BIGINT NOT NULL REFERENCES accounts(uid),
        score BIGINT NOT NULL,
        data TEXT NOT NULL,
        reached_seq BIGINT NOT NULL,
        PRIMARY KEY(key, uid));
    CREATE INDEX rankings_order ON rankings(key, score DESC, reached_seq);
    CREATE TABLE coupons(
        code TEXT PRIMARY KEY,
        rewards TEXT NOT NULL,
        expires_at BIGINT NOT NULL);
    CREATE TABLE coupon_uses(
        code TEXT NOT NULL REFERENCES coupons(code),
        uid BIGINT NOT NULL REFERENCES accounts(uid),
        used_at BIGINT NOT NULL,
        PRIMARY KEY(code, uid));
    CREATE TABLE settings(
        name TEXT PRIMARY KEY,
        value TEXT NOT NULL);
    )sql",
};

constexpr int kTokensKept = 16;
// Any fixed number; all server processes agree on it so only one migrates at a time.
constexpr int64_t kMigrationLock = 0x5641524e;

// Lock order, the same in every transaction: the account row first, then its token rows. A login
// locks the account row by its upsert before it supersedes tokens, and every authenticated write
// locks it here before it reads the token: while the lock is held no login of the account can
// change the token's state, and no two transactions wait on each other in opposite order.
void RequireCurrentToken(pqxx::work& w, const Caller& caller) {
    pqxx::result r = w.exec_params(
        "SELECT t.superseded FROM accounts a JOIN tokens t ON t.uid = a.uid "
        "WHERE a.uid = $2 AND t.token_hash = $1 FOR NO KEY UPDATE OF a",
        caller.tokenHash, caller.uid);
    if (r.empty() || r[0][0].as<bool>()) throw TokenSuperseded();
}

std::string NicknameOf(pqxx::work& w, int64_t uid) {
    pqxx::result r = w.exec_params("SELECT nickname FROM accounts WHERE uid = $1", uid);
    return r.empty() ? std::string() : r[0][0].as<std::string>();
}

}  // namespace

/// A pooled connection for one call; a broken connection is dropped instead of returned.
class PostgresStore::Lease {
public:
    explicit Lease(PostgresStore& store) : store_(store), connection_(store.Acquire()) {}
    ~Lease() { store_.Release(std::move(connection_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    pqxx::connection& operator*() { return connection_->c; }

private:
    PostgresStore& store_;
    std::unique_ptr<PgConnection> connection_;
};

namespace {

template <class F>
auto WithConnection(PostgresStore& store, F&& body) {
    try {
        PostgresStore::Lease lease(store);
        return body(*lease);
    } catch (const pqxx::broken_connection& e) {
        throw StoreError(std::string("postgresql: connection lost: ") + e.what());
    } catch (const pqxx::sql_error& e) {
        throw StoreError(std::string("postgresql: ") + e.what());
    } catch (const pqxx::failure& e) {
        throw StoreError(std::string("postgresql: ") + e.what());
    }
}

}  // namespace

PostgresStore::PostgresStore(const std::string& url, int poolSize) : url_(url), capacity_(std::max(1, poolSize)) {
    Migrate();
}

PostgresStore::~PostgresStore() = default;

std::unique_ptr<PgConnection> PostgresStore::Acquire() {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [&] { return !idle_.empty() || open_ < capacity_; });
    if (!idle_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        return c;
    }
    ++open_;
    lock.unlock();
    try {
        return std::make_unique<PgConnection>(url_);
    } catch (const std::exception& e) {
        lock.lock();
        --open_;
        available_.notify_one();
        throw StoreError(std::string("postgresql: cannot connect: ") + e.what());
    }
}

void PostgresStore::Release(std::unique_ptr<PgConnection> connection) {
    std::lock_guard lock(mutex_);
    if (connection && connection->c.is_open()) {
        idle_.push_back(std::move(connection));
    } else {
        --open_;
    }
    available_.notify_one();
}

void PostgresStore::Migrate() {
    WithConnection(*this, [&](pqxx::connection& c) {
        pqxx::work w(c);
        w.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
        w.exec("CREATE TABLE IF NOT EXISTS schema_migrations(version INTEGER PRIMARY KEY, applied_at BIGINT NOT NULL)");
        int64_t version = w.exec("SELECT COALESCE(MAX(version), 0) FROM schema_migrations")[0][0].as<int64_t>();
        if (version > static_cast<int64_t>(kMigrations.size())) {
            throw StoreError("postgresql: database schema " + std::to_string(version) + " is newer than this server");
        }
        for (size_t i = static_cast<size_t>(version); i < kMigrations.size(); ++i) {
            w.exec(kMigrations[i]);
            w.exec_params("INSERT INTO schema_migrations(version, applied_at) VALUES($1, EXTRACT(EPOCH FROM now()))",
                          static_cast<int64_t>(i + 1));
        }
        w.commit();
    });
}

int PostgresStore::SchemaVersion() {
    return WithConnection(*this, [&](pqxx::connection& c) {
        pqxx::work w(c);
        return w.exec("SELECT COALESCE(MAX(version), 0) FROM schema_migrations")[0][0].as<int>();
    });
}

LoginResult PostgresStore::Login(const std::string& authHash, const std::string& platform,
                                 const std::string& deviceHash, const std::string& tokenHash, int64_t now) {
    return WithConnection(*this, [&](pqxx::connection& c) {
        pqxx::work w(c);
        // The upsert locks the account row, so two logins of one account run one after the other.
        pqxx::result r = w.exec_params(
            "INSERT INTO accounts(auth_hash, auth_platform, device_hash, created_at) VALUES($1, $2, $3, $4) "
            "ON CONFLICT(auth_hash) DO UPDATE SET device_hash = EXCLUDED.device_hash "
            "RETURNING uid, (xmax = 0), nickname_key IS NOT NULL",
            authHash, platform, deviceHash, now);
        LoginResult result;
        result.uid = r[0][0].as<int64_t>();
        result.isNew = r[0][1].as<bool>();
        result.hasNickname = r[0][2].as<bool>();
        w.exec_params("UPDATE tokens SET superseded = TRUE WHERE uid = $1 AND device_hash <> $2 AND NOT superseded",
                      result.uid, deviceHash);
        w.exec_params("INSERT INTO tokens(token_hash, uid, device_hash, created_at) VALUES($1, $2, $3, $4)", tokenHash,
                      result.uid, deviceHash, now);
        w.exec_params(
            "DELETE FROM tokens WHERE uid = $1 AND id NOT IN "
            "(SELECT id FROM tokens WHERE uid = $1 ORDER BY id DESC LIMIT $2)",
            result.uid, kTokensKept);
        w.commit();
        return result;
    });
}

TokenCheck PostgresStore::CheckToken(const std::string& tokenHash) {
    return WithConnection(*this, [&](pqxx::connection& c) {
        pqxx::work w(c);
        pqxx::result r = w.exec_params("SELECT uid, superseded FROM tokens WHERE token_hash = $1", tokenHash);
        if (r.empty()) return TokenCheck{};
        return TokenCheck{r[0][1].as<bool>() ? TokenState::Superseded : TokenState::Valid, r[0][0].as<int64_t>()};
    });
}

void PostgresStore::SaveData(const Caller& caller, const std::vector<DataEntry>& entries, int64_t now) {
    WithConnection(*this, [&](pqxx::connection& c) {
        pqxx::work w(c);
        RequireCurrentToken(w, caller);
        for (const auto& e : entries) {
            w.exec_params(
                "INSERT INTO player_data(uid, category, data, updated_at) VALUES($1, $2, $3, $4) "
                "ON CONFLICT(uid, category) DO UPDATE SET data = EXCLUDED.data, updated_at = EXCLUDED.updated_at",
                caller.uid, e.category, e.json, now);
        }
        w.commit();
    });
}

Lobby PostgresStore::LoadLobby(int64_t uid) {
    return WithConnection(*this, [&](pqxx::connection& c) {
        pqxx::work w(c);
        Lobby lobby;
        lobby.nickname = NicknameOf(w, uid);
        pqxx::result r =
            w.exec_params("SELECT category, data FROM player_data WHERE uid = $1 ORDER BY category", uid);
        for (const auto& row : r) lobby.data.push_back({row[0].as<std::string>(), row[1].as<std::string>()});
        return lobby;
    });
}

NicknameOutcome PostgresStore::SetNickname(const Caller& caller, const std::string& nickname,
                                           const std::string& key) {
    return WithConnection(*this, [&](pqxx::connection& c) {
        pqxx::work w(c);
        RequireCurrentToken(w, caller);
        try {
            w.exec_params("UPDATE accounts SET nickname = $2, nickname_key = $3 WHERE uid = $1", caller.uid, nickname,
                          key);
        } catch (const pqxx::unique_violation&) {
            return NicknameOutcome::Taken;
        }
        w.commit();
        return NicknameOutcome::Ok;
    });
}

CouponResult PostgresStore::UseCoupon(const Caller& caller, const std::string& code, int64_t now) {
    return WithConnection(*this, [&](pqxx::connection& c) {
        pqxx::work w(c);
        RequireCurrentToken(w, caller);
        pqxx::result found = w.exec_params("SELECT rewards, expires_at FROM coupons WHERE code = $1", code);
        if (found.empty()) return CouponResult{CouponOutcome::Unknown, {}};
        int64_t expiresAt = found[0][1].as<int64_t>();
        if (expiresAt != 0 && now >= expiresAt) return CouponResult{CouponOutcome::Expired, {}};
        pqxx::result used = w.exec_params(
            "INSERT INTO coupon_uses(code, uid, used_at) VALUES($1, $2, $3) ON CONFLICT DO NOTHING", code, caller.uid,
            now);
        if (used.affected_rows() == 0) return CouponResult{CouponOutcome::Used, {}};
        w.commit();
        return CouponResult{CouponOutcome::Ok, found[0][0].as<std::string>()};
    });
}

void PostgresStore::AddCoupon(const Coupon& coupon) {
    WithConnection(*this, [&](pqxx::connection& c) {
        pqxx::work w(c);
        w.exec_params(
            "INSERT INTO coupons(code, rewards, expires_at) VALUES($1, $2, $3) "
            "ON CONFLICT(code) DO UPDATE SET rewards = EXCLUDED.rewards, expires_at = EXCLUDED.expires_at",
            coupon.code, coupon.rewardsJson, coupon.expiresAt);
        w.commit();
    });
}

RankingResult PostgresStore::SubmitRanking(const Caller& caller, const std::string& key, int64_t score,
                                           const std::string& dataJson, int limit) {
    return WithConnection(*this, [&](pqxx::connection& c) {
        pqxx::work w(c);
        RequireCurrentToken(w, caller);
        if (score <= 0) {
            w.exec_params("DELETE FROM rankings WHERE key = $1 AND uid = $2", key, caller.uid);
        } else {
            pqxx::result same = w.exec_params(
                "UPDATE rankings SET data = $3 WHERE key = $1 AND uid = $2 AND score = $4", key, caller.uid, dataJson,
                score);
            if (same.affected_rows() == 0) {
                // A new score counts as reached now: it goes behind everyone already holding it.
                w.exec_params(
                    "INSERT INTO rankings(key, uid, score, data, reached_seq) "
                    "VALUES($1, $2, $3, $4, nextval('ranking_seq')) "
                    "ON CONFLICT(key, uid) DO UPDATE SET score = EXCLUDED.score, data = EXCLUDED.data, "
                    "reached_seq = EXCLUDED.reached_seq",
                    key, caller.uid, score, dataJson);
            }
        }
        RankingResult result;
        pqxx::result top = w.exec_params(
            "SELECT r.uid, a.nickname, r.score, r.data FROM rankings r JOIN accounts a ON a.uid = r.uid "
            "WHERE r.key = $1 ORDER BY r.score DESC, r.reached_seq ASC LIMIT $2",
            key, limit);
        for (const auto& row : top) {
            result.top.push_back({row[0].as<int64_t>(), row[1].as<std::string>(),
                                  static_cast<int64_t>(result.top.size()) + 1, row[2].as<int64_t>(),
                                  row[3].as<std::string>()});
        }
        result.mine.uid = caller.uid;
        result.mine.nickname = NicknameOf(w, caller.uid);
        pqxx::result mine = w.exec_params(
            "SELECT r.score, r.data, 1 + (SELECT COUNT(*) FROM rankings o WHERE o.key = r.key AND "
            "(o.score > r.score OR (o.score = r.score AND o.reached_seq < r.reached_seq))) "
            "FROM rankings r WHERE r.key = $1 AND r.uid = $2",
            key, caller.uid);
        if (!mine.empty()) {
            result.mine.score = mine[0][0].as<int64_t>();
            result.mine.dataJson = mine[0][1].as<std::string>();
            result.mine.rank = mine[0][2].as<int64_t>();
        } else {
            result.mine.score = score > 0 ? score : 0;
            result.mine.dataJson = dataJson;
        }
        w.commit();
        return result;
    });
}

Settings PostgresStore::LoadSettings() {
    return WithConnection(*this, [&](pqxx::connection& c) {
        pqxx::work w(c);
        Settings settings;
        for (const auto& row : w.exec("SELECT name, value FROM settings")) {
            std::string name = row[0].as<std::string>();
            std::string value = row[1].as<std::string>();
            if (name == "min_version") settings.minVersion = static_cast<int32_t>(std::stol(value));
            if (name == "maintenance") settings.maintenance = value == "1";
            if (name == "spec_version") settings.specVersion = std::stoll(value);
            if (name == "app_version") settings.appVersion = value;
        }
        return settings;
    });
}

void PostgresStore::SetSetting(const std::string& name, const std::string& value) {
    WithConnection(*this, [&](pqxx::connection& c) {
        pqxx::work w(c);
        w.exec_params(
            "INSERT INTO settings(name, value) VALUES($1, $2) ON CONFLICT(name) DO UPDATE SET value = EXCLUDED.value",
            name, value);
        w.commit();
    });
}

void PostgresStore::Backup(const std::string&) {
    throw StoreError("postgresql: back up with pg_dump (docs/server.md)");
}

StoreStats PostgresStore::Stats() {
    std::lock_guard lock(mutex_);
    StoreStats stats;
    stats.poolInUse = open_ - static_cast<int>(idle_.size());
    stats.poolSize = capacity_;
    stats.groupCommits = stats.groupedWrites = commits_;
    return stats;
}

void PostgresStore::SetMinVersion(int32_t version) { SetSetting("min_version", std::to_string(version)); }
void PostgresStore::SetMaintenance(bool on) { SetSetting("maintenance", on ? "1" : "0"); }
void PostgresStore::SetSpecVersion(int64_t version) { SetSetting("spec_version", std::to_string(version)); }
void PostgresStore::SetAppVersion(const std::string& version) { SetSetting("app_version", version); }

}  // namespace server
