#include "server/PostgresStore.h"

#include <poll.h>

#include <pqxx/pqxx>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <future>
#include <string_view>
#include <unordered_set>

#include "server/DataKinds.h"

namespace server {

/// One libpqxx connection and the names of the statements prepared on it.
struct PgConnection {
    explicit PgConnection(const std::string& url) : c(url) {
        // Every statement here finds its rows through a key, so its plan does not depend on the
        // values bound: plan each once. Left to choose, the planner plans the grouped statements
        // again on every run (their arrays' lengths make each plan look cheaper than the
        // generic one), and that planning cost more than the rest of a save.
        c.set_variable("plan_cache_mode", "force_generic_plan");
    }
    pqxx::connection c;
    std::unordered_set<std::string> prepared;
    bool reused = false;  // handed out before (it may have died while idle)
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
    // Every change of a ranked row (score 0: removed), in commit order: the writes of one key
    // append while holding one lock. Servers keep each key's order in memory and catch up on
    // what was appended since their last look.
    R"sql(
    CREATE TABLE ranking_log(
        id BIGSERIAL PRIMARY KEY,
        key TEXT NOT NULL,
        uid BIGINT NOT NULL,
        score BIGINT NOT NULL,
        reached_seq BIGINT NOT NULL);
    CREATE INDEX ranking_log_key ON ranking_log(key, id);
    )sql",
    // Every save rewrites its rows in place: room left on each page keeps the new versions on
    // the old one's page (no new index entry) and has the dead ones cleared early. Takes effect
    // on pages written from now on.
    R"sql(
    ALTER TABLE player_data SET (fillfactor = 50);
    )sql",
    // One row per player, one column per kind (named by its category): a save writes one row
    // and one index entry however many kinds it holds, and a kind it does not hold keeps its
    // stored value (moved out of line when large) without being written again. updated_at is
    // the last save's time.
    R"sql(
    CREATE TABLE player_kinds(
        uid BIGINT PRIMARY KEY REFERENCES accounts(uid),
        "user" TEXT, "time" TEXT, "heroes" TEXT, "soldierInfo" TEXT, "upgrades" TEXT, "records" TEXT,
        "levelRewards" TEXT, "timeRewards" TEXT, "dailyMissions" TEXT, "dailyShops" TEXT, "purchseRecord" TEXT,
        updated_at BIGINT NOT NULL) WITH (fillfactor = 50);
    INSERT INTO player_kinds
    SELECT uid,
        MAX(data) FILTER (WHERE category = 'user'), MAX(data) FILTER (WHERE category = 'time'),
        MAX(data) FILTER (WHERE category = 'heroes'), MAX(data) FILTER (WHERE category = 'soldierInfo'),
        MAX(data) FILTER (WHERE category = 'upgrades'), MAX(data) FILTER (WHERE category = 'records'),
        MAX(data) FILTER (WHERE category = 'levelRewards'), MAX(data) FILTER (WHERE category = 'timeRewards'),
        MAX(data) FILTER (WHERE category = 'dailyMissions'), MAX(data) FILTER (WHERE category = 'dailyShops'),
        MAX(data) FILTER (WHERE category = 'purchseRecord'), MAX(updated_at)
    FROM player_data GROUP BY uid;
    DROP TABLE player_data;
    ALTER TABLE player_kinds RENAME TO player_data;
    ALTER INDEX player_kinds_pkey RENAME TO player_data_pkey;
    ALTER TABLE player_data RENAME CONSTRAINT player_kinds_uid_fkey TO player_data_uid_fkey;
    )sql",
};

constexpr int kTokensKept = 16;
// Any fixed number; all server processes agree on it so only one migrates at a time.
constexpr int64_t kMigrationLock = 0x5641524e;
// A caller waits at most this long for a pooled connection, then gets a storage error.
constexpr auto kPoolWait = std::chrono::seconds(5);
// The ranking log keeps about this many changes per key; a server further behind reloads.
constexpr int64_t kRankLogKept = 65536;

/// Runs a statement prepared once per connection under `name`.
template <class... A>
pqxx::result Exec(pqxx::transaction_base& w, PgConnection& pc, const char* name, const char* sql, A&&... args) {
    if (pc.prepared.insert(name).second) pc.c.prepare(name, sql);
    return w.exec_prepared(name, std::forward<A>(args)...);
}

/// An array parameter in the database's binary form (one dimension), which it takes without
/// parsing: the text form of a group's data costs the database more than storing it.
class BinaryArray {
public:
    static constexpr uint32_t kText = 25, kInt8 = 20;  // element type ids (pg_type)

    explicit BinaryArray(uint32_t elementType) {
        Put32(1);  // dimensions
        Put32(0);  // holds nulls: set by AddNull
        Put32(elementType);
        Put32(0);  // length, set by Param
        Put32(1);  // lower bound
    }
    void Add(std::string_view text) {
        Put32(static_cast<uint32_t>(text.size()));
        bytes_.append(text);
        ++count_;
    }
    void AddNull() {
        bytes_[7] = 1;
        Put32(0xffffffffu);  // length -1
        ++count_;
    }
    void Add(int64_t v) {
        Put32(8);
        Put32(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
        Put32(static_cast<uint32_t>(v));
        ++count_;
    }
    pqxx::binarystring Param() {
        for (int i = 0; i < 4; ++i) bytes_[12 + i] = static_cast<char>(count_ >> (24 - 8 * i));
        return pqxx::binarystring(bytes_);
    }

private:
    void Put32(uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes_ += static_cast<char>(v >> shift);
    }
    std::string bytes_;
    uint32_t count_ = 0;
};

// Lock order, the same in every transaction: the account row first, then its token rows. A login
// locks the account row by its upsert before it supersedes tokens, and every authenticated write
// locks it, then the token, before it trusts the token: while the locks are held no login of the
// account can change the token's state, and no two transactions wait on each other in opposite
// order. The token is locked too because a write that waited for the account sees the rows it
// locked as the login left them, and any other row as it was when the write began.
constexpr const char* kCurrentTokenSql =
    "SELECT t.superseded FROM accounts a JOIN tokens t ON t.uid = a.uid "
    "WHERE a.uid = $2 AND t.token_hash = $1 FOR NO KEY UPDATE OF a, t";

void RequireCurrentToken(pqxx::transaction_base& w, PgConnection& pc, const Caller& caller) {
    pqxx::result r = Exec(w, pc, "current_token", kCurrentTokenSql, caller.tokenHash, caller.uid);
    if (r.empty() || r[0][0].as<bool>()) throw TokenSuperseded();
}

std::string NicknameOf(pqxx::transaction_base& w, PgConnection& pc, int64_t uid) {
    pqxx::result r = Exec(w, pc, "nickname_of", "SELECT nickname FROM accounts WHERE uid = $1", uid);
    return r.empty() ? std::string() : r[0][0].as<std::string>();
}

std::string Text(const pqxx::field& f) { return std::string(f.c_str(), f.size()); }

/// `piece(i, column)` for each kind's column of player_data (its category, quoted: some are SQL
/// words), in the client's order of kinds, joined by commas.
template <class F>
std::string EachKind(F piece) {
    std::string out;
    for (size_t i = 0; i < kDataKinds.size(); ++i) {
        if (i != 0) out += ", ";
        out += piece(i, '"' + std::string(kDataKinds[i].category) + '"');
    }
    return out;
}

/// The kind columns, of `table` where one is named.
std::string KindColumns(std::string_view table = {}) {
    return EachKind(
        [&](size_t, const std::string& c) { return table.empty() ? c : std::string(table) + "." + c; });
}

/// The kinds' positions in the client's order, sorted by category: the order a lobby lists them.
const std::array<size_t, kDataKinds.size()>& KindsByName() {
    static const auto order = [] {
        std::array<size_t, kDataKinds.size()> o{};
        for (size_t i = 0; i < o.size(); ++i) o[i] = i;
        std::sort(o.begin(), o.end(),
                  [](size_t a, size_t b) { return kDataKinds[a].category < kDataKinds[b].category; });
        return o;
    }();
    return order;
}

/// The saved kinds of a row whose kind columns start at `first`.
void ReadKinds(const pqxx::row& row, size_t first, std::vector<DataEntry>& out) {
    for (size_t i : KindsByName()) {
        const pqxx::field f = row[static_cast<pqxx::row::size_type>(first + i)];
        if (!f.is_null()) out.push_back({std::string(kDataKinds[i].category), Text(f)});
    }
}

/// A thread serving `queue`: takes every job waiting (at most a group's size), runs `run` on
/// them together, then answers each, until the queue stops.
template <class Job, class Run>
void ServeGroups(GroupQueue<std::shared_ptr<Job>>& queue, Run run) {
    for (;;) {
        std::vector<std::shared_ptr<Job>> group = queue.TakeGroup(PostgresStore::kMaxGroup);
        if (group.empty()) return;
        run(group);
        for (auto& job : group) {
            try {
                job->Answer();
            } catch (...) {
                // Out of memory while answering: the thread must live on for the other callers.
            }
        }
    }
}

/// An idle connection has nothing to read: when its socket is readable the server sent its last
/// words (a restart or an administrator ends every session so) and closed it.
bool LooksClosed(PgConnection& pc) {
    const int fd = pc.c.sock();
    if (fd < 0) return true;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) != 0;
}

}  // namespace

/// A pooled connection for one call; a broken connection is dropped instead of returned.
class PostgresStore::Lease {
public:
    explicit Lease(PostgresStore& store) : store_(store), connection_(store.Acquire()) {}
    ~Lease() {
        connection_->reused = true;
        store_.Release(std::move(connection_));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    PgConnection& operator*() { return *connection_; }

private:
    PostgresStore& store_;
    std::unique_ptr<PgConnection> connection_;
};

namespace {

template <class F>
auto WithConnection(PostgresStore& store, F&& body) {
    for (int attempt = 0;; ++attempt) {
        bool reused = false;
        try {
            PostgresStore::Lease lease(store);
            reused = (*lease).reused;
            return body(*lease);
        } catch (const pqxx::in_doubt_error& e) {
            throw StoreError(std::string("postgresql: commit outcome unknown: ") + e.what());
        } catch (const pqxx::broken_connection& e) {
            // A pooled connection that died while idle without a word (the database host went
            // away): nothing of the transaction was committed, so it runs again on a fresh one.
            if (reused && attempt == 0) {
                store.DropIdle();
                continue;
            }
            throw StoreError(std::string("postgresql: connection lost: ") + e.what());
        } catch (const pqxx::sql_error& e) {
            throw StoreError(std::string("postgresql: ") + e.what());
        } catch (const pqxx::failure& e) {
            throw StoreError(std::string("postgresql: ") + e.what());
        }
    }
}

}  // namespace

PostgresStore::PostgresStore(const std::string& url, int poolSize) : url_(url), capacity_(std::max(1, poolSize)) {
    Migrate();
    for (int i = 0; i < kCommitters; ++i) {
        committers_.emplace_back([this] { ServeGroups(saves_, [this](const auto& group) { CommitSaves(group); }); });
    }
    for (int i = 0; i < kLobbyReaders; ++i) {
        lobbyReaders_.emplace_back(
            [this] { ServeGroups(lobbies_, [this](const auto& group) { ReadLobbies(group); }); });
    }
}

PostgresStore::~PostgresStore() {
    saves_.Stop();
    lobbies_.Stop();
    for (auto& t : committers_) t.join();
    for (auto& t : lobbyReaders_) t.join();
}

std::unique_ptr<PgConnection> PostgresStore::Acquire() {
    std::unique_lock lock(mutex_);
    if (!available_.wait_for(lock, kPoolWait, [&] { return !idle_.empty() || open_ < capacity_; })) {
        throw StoreError("postgresql: no pooled connection came free within 5 s");
    }
    while (!idle_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        if (!LooksClosed(*c)) return c;
        --open_;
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

void PostgresStore::DropIdle() {
    std::lock_guard lock(mutex_);
    open_ -= static_cast<int>(idle_.size());
    idle_.clear();
    available_.notify_all();
}

void PostgresStore::Migrate() {
    WithConnection(*this, [&](PgConnection& pc) {
        pqxx::work w(pc.c);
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

const std::vector<const char*>& PostgresStore::Migrations() { return kMigrations; }

int PostgresStore::SchemaVersion() {
    return WithConnection(*this, [&](PgConnection& pc) {
        pqxx::nontransaction w(pc.c);
        return w.exec("SELECT COALESCE(MAX(version), 0) FROM schema_migrations")[0][0].as<int>();
    });
}

LoginResult PostgresStore::Login(const std::string& authHash, const std::string& platform,
                                 const std::string& deviceHash, const std::string& tokenHash, int64_t now) {
    LoginResult result = WithConnection(*this, [&](PgConnection& pc) {
        pqxx::work w(pc.c);
        // The upsert locks the account row (first, as every write does), so two logins of one
        // account run one after the other.
        pqxx::result r = Exec(w, pc, "login_account",
                              "INSERT INTO accounts(auth_hash, auth_platform, device_hash, created_at) "
                              "VALUES($1, $2, $3, $4) "
                              "ON CONFLICT(auth_hash) DO UPDATE SET device_hash = EXCLUDED.device_hash "
                              "RETURNING uid, (xmax = 0), nickname_key IS NOT NULL",
                              authHash, platform, deviceHash, now);
        LoginResult out;
        out.uid = r[0][0].as<int64_t>();
        out.isNew = r[0][1].as<bool>();
        out.hasNickname = r[0][2].as<bool>();
        // Supersede other devices' tokens, issue the new one and drop the oldest, in one statement
        // (the rows kept and the rows dropped are disjoint, as one statement may touch a row once).
        Exec(w, pc, "login_tokens",
             "WITH kept AS (SELECT id FROM tokens WHERE uid = $1 ORDER BY id DESC LIMIT $5), "
             "superseded AS (UPDATE tokens SET superseded = TRUE "
             "  WHERE uid = $1 AND device_hash <> $2 AND NOT superseded AND id IN (SELECT id FROM kept)), "
             "pruned AS (DELETE FROM tokens WHERE uid = $1 AND id NOT IN (SELECT id FROM kept)) "
             "INSERT INTO tokens(token_hash, uid, device_hash, created_at) VALUES($3, $1, $2, $4)",
             out.uid, deviceHash, tokenHash, now, kTokensKept - 1);
        w.commit();
        return out;
    });
    CountCommit(1);
    return result;
}

TokenCheck PostgresStore::CheckToken(const std::string& tokenHash) {
    return WithConnection(*this, [&](PgConnection& pc) {
        pqxx::nontransaction w(pc.c);
        pqxx::result r =
            Exec(w, pc, "check_token", "SELECT uid, superseded FROM tokens WHERE token_hash = $1", tokenHash);
        if (r.empty()) return TokenCheck{};
        return TokenCheck{r[0][1].as<bool>() ? TokenState::Superseded : TokenState::Valid, r[0][0].as<int64_t>()};
    });
}

struct PostgresStore::SaveJob {
    std::string tokenHash;
    std::vector<DataEntry> entries;
    int64_t now = 0;
    TokenCheck check;
    std::exception_ptr error;
    SaveDone done;
    void Answer() { done(error ? TokenCheck{} : check, error); }
};

void PostgresStore::SaveDataAsync(std::string tokenHash, std::vector<DataEntry> entries, int64_t now, SaveDone done) {
    saves_.Push(std::make_shared<SaveJob>(SaveJob{std::move(tokenHash), std::move(entries), now, {}, {}, std::move(done)}));
}

void PostgresStore::CommitSaves(const std::vector<std::shared_ptr<SaveJob>>& group) {
    // One statement writes a player's row once: a token's second save in the group waits for a
    // later statement, so it lands after the first, as it would alone.
    std::unordered_set<std::string_view> seen;
    std::vector<std::shared_ptr<SaveJob>> first, later;
    for (const auto& j : group) (seen.insert(j->tokenHash).second ? first : later).push_back(j);
    CommitGroup(first);
    if (!later.empty()) CommitSaves(later);
}

void PostgresStore::CommitGroup(const std::vector<std::shared_ptr<SaveJob>>& group) {
    // One statement, so one round trip and one commit for the whole group, each save atomic by
    // itself: every save's token, its account row locked first and all in one order (so two
    // groups never wait on each other) with the token row, whose state is read as the lock
    // found it (a token superseded while its save waited is seen so); then the row of every
    // save whose token holds (each written only by the holder of its account's lock). A kind a
    // save does not hold is null and keeps the stored one; where a save lists a kind twice, the
    // later entry wins. A token not found has no row in the answer.
    static const std::string sql = [] {
        const std::string kindArrays = EachKind([](size_t i, const std::string&) {
            return std::string("$").append(std::to_string(i + 3)).append("::text[]");
        });
        const std::string keepUnsaved = EachKind([](size_t, const std::string& c) {
            return c + " = COALESCE(EXCLUDED." + c + ", player_data." + c + ")";
        });
        std::string q =
            "WITH job AS (SELECT j.token, j.at, j.n FROM unnest($1::text[], $2::bigint[]) "
            "  WITH ORDINALITY AS j(token, at, n)), "
            "caller AS (SELECT j.n, j.at, a.uid, t.superseded FROM job j JOIN tokens t ON t.token_hash = j.token "
            "  JOIN accounts a ON a.uid = t.uid ORDER BY a.uid FOR NO KEY UPDATE OF a, t), ";
        q += "saved AS (INSERT INTO player_data(uid, " + KindColumns() + ", updated_at) ";
        q += "  SELECT caller.uid, " + KindColumns("e") + ", caller.at ";
        q += "  FROM unnest(" + kindArrays + ") WITH ORDINALITY AS e(" + KindColumns() + ", n) ";
        q += "  JOIN caller ON caller.n = e.n WHERE NOT caller.superseded ";
        q += "  ON CONFLICT(uid) DO UPDATE SET " + keepUnsaved + ", updated_at = EXCLUDED.updated_at) ";
        q += "SELECT n, uid, superseded FROM caller";
        return q;
    }();

    BinaryArray tokens(BinaryArray::kText), times(BinaryArray::kInt8);
    std::vector<BinaryArray> kinds(kDataKinds.size(), BinaryArray(BinaryArray::kText));
    for (const auto& job : group) {
        tokens.Add(job->tokenHash);
        times.Add(job->now);
        std::array<const std::string*, kDataKinds.size()> held{};
        for (const auto& e : job->entries) {
            const DataKind* kind = FindDataKind(e.category);
            if (kind != nullptr) held[static_cast<size_t>(kind - kDataKinds.data())] = &e.json;
        }
        for (size_t i = 0; i < held.size(); ++i) {
            if (held[i] != nullptr) {
                kinds[i].Add(*held[i]);
            } else {
                kinds[i].AddNull();
            }
        }
    }
    std::vector<pqxx::binarystring> kindParams;
    for (auto& k : kinds) kindParams.push_back(k.Param());

    bool refused = false;  // the statement itself failed (not the connection)
    try {
        pqxx::result r = WithConnection(*this, [&](PgConnection& pc) {
            pqxx::nontransaction w(pc.c);
            try {
                return Exec(w, pc, "save_data", sql.c_str(), tokens.Param(), times.Param(),
                            pqxx::prepare::make_dynamic_params(kindParams));
            } catch (const pqxx::sql_error&) {
                if (group.size() == 1) throw;
                refused = true;
                return pqxx::result();
            }
        });
        if (!refused) {
            CountCommit(group.size());
            for (const auto& row : r) {
                group[row[0].as<size_t>() - 1]->check = {row[2].as<bool>() ? TokenState::Superseded : TokenState::Valid,
                                                         row[1].as<int64_t>()};
            }
            return;
        }
    } catch (...) {
        for (const auto& j : group) j->error = std::current_exception();
        return;
    }
    // Something in one save made the database refuse the statement (or two tokens of one
    // account saved in it): each runs alone, so only a refused one fails.
    for (const auto& j : group) CommitGroup({j});
}

Lobby PostgresStore::LoadLobby(int64_t uid) {
    return WithConnection(*this, [&](PgConnection& pc) {
        // One statement, so the nickname and the data come from the same snapshot.
        pqxx::nontransaction w(pc.c);
        static const std::string sql =
            "SELECT a.nickname, " + KindColumns("p") +
            " FROM accounts a LEFT JOIN player_data p ON p.uid = a.uid WHERE a.uid = $1";
        pqxx::result r = Exec(w, pc, "lobby", sql.c_str(), uid);
        Lobby lobby;
        if (!r.empty()) {
            lobby.nickname = Text(r[0][0]);
            ReadKinds(r[0], 1, lobby.data);
        }
        return lobby;
    });
}

struct PostgresStore::LobbyJob {
    std::string tokenHash;
    TokenLobby answer;
    std::exception_ptr error;
    LobbyDone done;
    void Answer() { done(error ? TokenLobby{} : std::move(answer), error); }
};

TokenLobby PostgresStore::LoadLobbyByToken(const std::string& tokenHash) {
    return AwaitCallback<TokenLobby>([&](LobbyDone done) { LoadLobbyByTokenAsync(tokenHash, std::move(done)); });
}

void PostgresStore::LoadLobbyByTokenAsync(std::string tokenHash, LobbyDone done) {
    lobbies_.Push(std::make_shared<LobbyJob>(LobbyJob{std::move(tokenHash), {}, {}, std::move(done)}));
}

void PostgresStore::ReadLobbies(const std::vector<std::shared_ptr<LobbyJob>>& group) {
    // Each token asked (a token may be asked twice at once) and its answer.
    struct Found {
        TokenLobby lobby;
        size_t askers = 0;
    };
    std::unordered_map<std::string_view, Found> found;
    BinaryArray tokens(BinaryArray::kText);
    for (const auto& j : group) {
        if (found[j->tokenHash].askers++ == 0) tokens.Add(j->tokenHash);
    }
    try {
        WithConnection(*this, [&](PgConnection& pc) {
            // One statement for every lobby waiting: each token check, nickname and kind from
            // one snapshot, taken after every one of these requests arrived. Each token is
            // looked up by itself (the lateral subquery, kept apart by its LIMIT), so through
            // its index whatever the table's size: joined as a set, a table of a few hundred
            // tokens was read whole and hashed on every run.
            static const std::string sql =
                "SELECT t.token_hash, t.uid, t.superseded, t.nickname, " + KindColumns("p") +
                " FROM unnest($1::text[]) AS j(token) "
                "CROSS JOIN LATERAL (SELECT k.token_hash, k.uid, k.superseded, a.nickname "
                "  FROM tokens k JOIN accounts a ON a.uid = k.uid "
                "  WHERE k.token_hash = j.token LIMIT 1) t "
                "LEFT JOIN player_data p ON p.uid = t.uid AND NOT t.superseded";
            pqxx::nontransaction w(pc.c);
            pqxx::result r = Exec(w, pc, "lobbies", sql.c_str(), tokens.Param());
            for (const auto& row : r) {
                TokenLobby& out = found.at(std::string_view(row[0].c_str(), row[0].size())).lobby;
                out.check = {row[2].as<bool>() ? TokenState::Superseded : TokenState::Valid,
                             row[1].as<int64_t>()};
                if (out.check.state != TokenState::Valid) continue;
                out.lobby.nickname = Text(row[3]);
                ReadKinds(row, 4, out.lobby.data);
            }
        });
    } catch (...) {
        for (const auto& j : group) j->error = std::current_exception();
        return;
    }
    for (const auto& j : group) {
        Found& f = found.at(j->tokenHash);
        j->answer = --f.askers == 0 ? std::move(f.lobby) : f.lobby;
    }
}

NicknameOutcome PostgresStore::SetNickname(const Caller& caller, const std::string& nickname,
                                           const std::string& key) {
    auto outcome = WithConnection(*this, [&](PgConnection& pc) {
        pqxx::work w(pc.c);
        RequireCurrentToken(w, pc, caller);
        try {
            Exec(w, pc, "set_nickname", "UPDATE accounts SET nickname = $2, nickname_key = $3 WHERE uid = $1",
                 caller.uid, nickname, key);
        } catch (const pqxx::unique_violation&) {
            return NicknameOutcome::Taken;
        }
        w.commit();
        return NicknameOutcome::Ok;
    });
    CountCommit(1);
    return outcome;
}

CouponResult PostgresStore::UseCoupon(const Caller& caller, const std::string& code, int64_t now) {
    auto result = WithConnection(*this, [&](PgConnection& pc) {
        pqxx::work w(pc.c);
        RequireCurrentToken(w, pc, caller);
        pqxx::result found =
            Exec(w, pc, "find_coupon", "SELECT rewards, expires_at FROM coupons WHERE code = $1", code);
        if (found.empty()) return CouponResult{CouponOutcome::Unknown, {}};
        int64_t expiresAt = found[0][1].as<int64_t>();
        if (expiresAt != 0 && now >= expiresAt) return CouponResult{CouponOutcome::Expired, {}};
        pqxx::result used = Exec(w, pc, "use_coupon",
                                 "INSERT INTO coupon_uses(code, uid, used_at) VALUES($1, $2, $3) ON CONFLICT DO NOTHING",
                                 code, caller.uid, now);
        if (used.affected_rows() == 0) return CouponResult{CouponOutcome::Used, {}};
        w.commit();
        return CouponResult{CouponOutcome::Ok, found[0][0].as<std::string>()};
    });
    CountCommit(1);
    return result;
}

void PostgresStore::AddCoupon(const Coupon& coupon) {
    WithConnection(*this, [&](PgConnection& pc) {
        pqxx::work w(pc.c);
        w.exec_params(
            "INSERT INTO coupons(code, rewards, expires_at) VALUES($1, $2, $3) "
            "ON CONFLICT(code) DO UPDATE SET rewards = EXCLUDED.rewards, expires_at = EXCLUDED.expires_at",
            coupon.code, coupon.rewardsJson, coupon.expiresAt);
        w.commit();
    });
}

RankingResult PostgresStore::SubmitRanking(const Caller& caller, const std::string& key, int64_t score,
                                           const std::string& dataJson, int limit) {
    const bool prune = ++rankWrites_ % 1024 == 0;
    WithConnection(*this, [&](PgConnection& pc) {
        pqxx::work w(pc.c);
        RequireCurrentToken(w, pc, caller);
        auto logged = [&](int64_t seq) {
            // After the account row: every ranking write takes the two locks in this order.
            Exec(w, pc, "rank_lock", "SELECT pg_advisory_xact_lock(hashtextextended('rankings:' || $1, 0))", key);
            Exec(w, pc, "rank_log", "INSERT INTO ranking_log(key, uid, score, reached_seq) VALUES($1, $2, $3, $4)", key,
                 caller.uid, seq < 0 ? int64_t{0} : score, seq < 0 ? int64_t{0} : seq);
        };
        if (score <= 0) {
            pqxx::result gone = Exec(w, pc, "rank_drop", "DELETE FROM rankings WHERE key = $1 AND uid = $2", key, caller.uid);
            if (gone.affected_rows() != 0) logged(-1);
        } else {
            pqxx::result same = Exec(w, pc, "rank_same",
                                     "UPDATE rankings SET data = $3 WHERE key = $1 AND uid = $2 AND score = $4", key,
                                     caller.uid, dataJson, score);
            if (same.affected_rows() == 0) {
                // A new score counts as reached now: it goes behind everyone already holding it.
                pqxx::result put = Exec(w, pc, "rank_put",
                                        "INSERT INTO rankings(key, uid, score, data, reached_seq) "
                                        "VALUES($1, $2, $3, $4, nextval('ranking_seq')) "
                                        "ON CONFLICT(key, uid) DO UPDATE SET score = EXCLUDED.score, "
                                        "data = EXCLUDED.data, reached_seq = EXCLUDED.reached_seq "
                                        "RETURNING reached_seq",
                                        key, caller.uid, score, dataJson);
                logged(put[0][0].as<int64_t>());
            }
        }
        if (prune) {
            Exec(w, pc, "rank_prune",
                 "DELETE FROM ranking_log WHERE key = $1 AND id < "
                 "(SELECT MAX(id) FROM ranking_log WHERE key = $1) - $2",
                 key, kRankLogKept);
        }
        w.commit();
    });
    CountCommit(1);
    // The table and the rank are read after the write committed, so the account row is not held
    // while they are read; the rank comes from the order in memory, brought up to date first.
    return WithConnection(*this, [&](PgConnection& pc) {
        pqxx::read_transaction w(pc.c);
        RankingResult result;
        pqxx::result top = Exec(w, pc, "rank_top",
                                "SELECT r.uid, a.nickname, r.score, r.data FROM rankings r "
                                "JOIN accounts a ON a.uid = r.uid "
                                "WHERE r.key = $1 ORDER BY r.score DESC, r.reached_seq ASC LIMIT $2",
                                key, limit);
        for (const auto& row : top) {
            result.top.push_back({row[0].as<int64_t>(), row[1].as<std::string>(),
                                  static_cast<int64_t>(result.top.size()) + 1, row[2].as<int64_t>(),
                                  row[3].as<std::string>()});
        }
        result.mine.uid = caller.uid;
        result.mine.nickname = NicknameOf(w, pc, caller.uid);
        pqxx::result mine = Exec(w, pc, "rank_mine", "SELECT score, data FROM rankings WHERE key = $1 AND uid = $2",
                                 key, caller.uid);
        if (!mine.empty()) {
            result.mine.score = mine[0][0].as<int64_t>();
            result.mine.dataJson = mine[0][1].as<std::string>();
            result.mine.rank = RankOf(w, pc, key, caller.uid);
        } else {
            result.mine.score = score > 0 ? score : 0;
            result.mine.dataJson = dataJson;
        }
        return result;
    });
}

int64_t PostgresStore::RankOf(pqxx::transaction_base& w, PgConnection& pc, const std::string& key, int64_t uid) {
    std::lock_guard lock(ranksMutex_);
    RankCache& cache = ranks_[key];
    if (cache.loaded) {
        pqxx::result changes = Exec(w, pc, "rank_changes",
                                    "SELECT id, uid, score, reached_seq, "
                                    "(SELECT MIN(id) FROM ranking_log WHERE key = $1) FROM ranking_log "
                                    "WHERE key = $1 AND id > $2 ORDER BY id",
                                    key, cache.lastId);
        // Changes this server has not seen were pruned: it was too far behind.
        if (!changes.empty() && changes[0][4].as<int64_t>() > cache.lastId + 1) {
            cache = RankCache{};
        } else {
            for (const auto& row : changes) {
                const int64_t who = row[1].as<int64_t>(), score = row[2].as<int64_t>();
                if (score > 0) {
                    cache.order.Put(who, score, row[3].as<int64_t>());
                } else {
                    cache.order.Remove(who);
                }
                cache.lastId = row[0].as<int64_t>();
            }
        }
    }
    if (!cache.loaded) {
        // The rows and the log position from one statement, so from one snapshot.
        pqxx::result all = Exec(w, pc, "rank_load",
                                "SELECT m.last, r.uid, r.score, r.reached_seq "
                                "FROM (SELECT COALESCE(MAX(id), 0) AS last FROM ranking_log WHERE key = $1) m "
                                "LEFT JOIN rankings r ON r.key = $1",
                                key);
        cache = RankCache{};
        for (const auto& row : all) {
            cache.lastId = row[0].as<int64_t>();
            if (!row[1].is_null()) cache.order.Put(row[1].as<int64_t>(), row[2].as<int64_t>(), row[3].as<int64_t>());
        }
        cache.loaded = true;
    }
    return cache.order.RankOf(uid);
}

Settings PostgresStore::LoadSettings() {
    return WithConnection(*this, [&](PgConnection& pc) {
        pqxx::nontransaction w(pc.c);
        Settings settings;
        for (const auto& row : Exec(w, pc, "settings", "SELECT name, value FROM settings")) {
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
    WithConnection(*this, [&](PgConnection& pc) {
        pqxx::work w(pc.c);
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
    stats.groupCommits = commits_;
    stats.groupedWrites = committedWrites_;
    return stats;
}

void PostgresStore::SetMinVersion(int32_t version) { SetSetting("min_version", std::to_string(version)); }
void PostgresStore::SetMaintenance(bool on) { SetSetting("maintenance", on ? "1" : "0"); }
void PostgresStore::SetSpecVersion(int64_t version) { SetSetting("spec_version", std::to_string(version)); }
void PostgresStore::SetAppVersion(const std::string& version) { SetSetting("app_version", version); }

}  // namespace server
