// The server's whole state lives behind this interface, so any number of HTTP processes can share
// one database. Implementations are thread-safe; every write is one transaction, durable once the
// call returns.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace server {

/// Raised for a storage failure (connection lost, disk full); the HTTP tier answers 500.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Raised by a write whose token was superseded by a login from another device after it was
/// checked; the write changed nothing.
class TokenSuperseded : public std::runtime_error {
public:
    TokenSuperseded() : std::runtime_error("token superseded") {}
};

/// Who makes an authenticated write: writes re-check the token inside their transaction, so a
/// concurrent login from another device cannot slip a superseded write through.
struct Caller {
    int64_t uid = 0;
    std::string tokenHash;
};

struct LoginResult {
    int64_t uid = 0;
    bool isNew = false;
    bool hasNickname = false;
};

enum class TokenState { Unknown, Valid, Superseded };

struct TokenCheck {
    TokenState state = TokenState::Unknown;
    int64_t uid = 0;
};

struct DataEntry {
    std::string category;
    std::string json;  // compact JSON text as the client sent it
};

struct Lobby {
    std::string nickname;           // empty until set
    std::vector<DataEntry> data;    // one per saved category
};

/// A token check and, when the token is valid, the lobby of its account.
struct TokenLobby {
    TokenCheck check;
    Lobby lobby;
};

enum class NicknameOutcome { Ok, Taken };

struct Coupon {
    std::string code;
    std::string rewardsJson;  // array of {reward_key, reward_cnt}
    int64_t expiresAt = 0;    // seconds since 1970; 0 = never
};

enum class CouponOutcome { Ok, Unknown, Used, Expired };

struct CouponResult {
    CouponOutcome outcome = CouponOutcome::Unknown;
    std::string rewardsJson;  // set when Ok
};

struct RankingRow {
    int64_t uid = 0;
    std::string nickname;  // empty when the player has none
    int64_t rank = -1;     // -1 = not ranked
    int64_t score = 0;
    std::string dataJson;  // array of integers
};

struct RankingResult {
    std::vector<RankingRow> top;  // best first, ties by who reached the score first
    RankingRow mine;
};

/// What /metrics shows of the storage.
struct StoreStats {
    int poolInUse = 0;           // connections busy now
    int poolSize = 0;            // connections the pool may open
    uint64_t groupCommits = 0;   // write transactions committed
    uint64_t groupedWrites = 0;  // writes inside them
};

/// Server-wide settings changed by the admin commands.
struct Settings {
    int32_t minVersion = 0;
    bool maintenance = false;
    int64_t specVersion = 0;  // 0 = nothing published yet
    std::string appVersion;
};

class Store {
public:
    virtual ~Store() = default;

    /// Finds or creates the account of `authHash` and issues `tokenHash` bound to `deviceHash`.
    /// Tokens of the account issued to other devices become superseded.
    virtual LoginResult Login(const std::string& authHash, const std::string& platform,
                              const std::string& deviceHash, const std::string& tokenHash, int64_t now) = 0;
    virtual TokenCheck CheckToken(const std::string& tokenHash) = 0;

    /// Checks the token and, when it is valid, stores every entry for its account, in one write:
    /// every entry or none. Does not wait: `done` runs once the write committed (with the check:
    /// which account was written, Valid, or why none was) or failed (with the error), on a
    /// thread of the store's.
    using SaveDone = std::function<void(TokenCheck, std::exception_ptr)>;
    virtual void SaveDataAsync(std::string tokenHash, std::vector<DataEntry> entries, int64_t now, SaveDone done) = 0;
    /// SaveDataAsync, waiting for it; rethrows its error.
    TokenCheck SaveData(const std::string& tokenHash, const std::vector<DataEntry>& entries, int64_t now);
    virtual Lobby LoadLobby(int64_t uid) = 0;
    /// CheckToken, then LoadLobby for a valid token; a backend may answer both in one round trip.
    virtual TokenLobby LoadLobbyByToken(const std::string& tokenHash) {
        TokenLobby out{CheckToken(tokenHash), {}};
        if (out.check.state == TokenState::Valid) out.lobby = LoadLobby(out.check.uid);
        return out;
    }
    /// LoadLobbyByToken without waiting: `done` runs with the answer (or the error) on a thread
    /// of the store's where ReadsLobbyWithoutWaiting(), else at once on the caller's.
    using LobbyDone = std::function<void(TokenLobby, std::exception_ptr)>;
    virtual void LoadLobbyByTokenAsync(std::string tokenHash, LobbyDone done);
    /// True when lobby reads are handed to the store's own threads (which read those waiting at
    /// the same time together), so no thread of the caller's need wait for them.
    virtual bool ReadsLobbyWithoutWaiting() const { return false; }

    /// `key` is the case-folded name that must be unique among accounts.
    virtual NicknameOutcome SetNickname(const Caller& caller, const std::string& nickname, const std::string& key) = 0;

    virtual CouponResult UseCoupon(const Caller& caller, const std::string& code, int64_t now) = 0;
    virtual void AddCoupon(const Coupon& coupon) = 0;

    /// Records the caller's score (a score of 0 or less removes the caller from the table) and
    /// answers the best `limit` rows with the caller's own row.
    virtual RankingResult SubmitRanking(const Caller& caller, const std::string& key, int64_t score,
                                        const std::string& dataJson, int limit) = 0;

    virtual Settings LoadSettings() = 0;
    virtual void SetMinVersion(int32_t version) = 0;
    virtual void SetMaintenance(bool on) = 0;
    virtual void SetSpecVersion(int64_t version) = 0;
    virtual void SetAppVersion(const std::string& version) = 0;

    /// The schema version after migrations ran.
    virtual int SchemaVersion() = 0;

    virtual StoreStats Stats() = 0;

    /// True when every read waits a round trip to a database server, so the HTTP tier keeps
    /// more reads in flight.
    virtual bool ReadsWaitOnNetwork() const { return false; }

    /// Copies the whole database to the file `destination` while it keeps serving (SQLite);
    /// PostgreSQL throws StoreError pointing at pg_dump.
    virtual void Backup(const std::string& destination) = 0;
};

/// Calls `start` with a callback taking (T, std::exception_ptr) and waits until it ran: answers its
/// value or rethrows its error.
template <class T, class Start>
T AwaitCallback(Start&& start) {
    std::promise<T> promise;
    std::future<T> result = promise.get_future();
    start([&promise](T value, std::exception_ptr error) {
        if (error) {
            promise.set_exception(error);
        } else {
            promise.set_value(std::move(value));
        }
    });
    return result.get();
}

/// Opens "sqlite:PATH" or "postgresql://…" (also "postgres://…") and runs pending migrations.
/// Throws StoreError with a reason that never includes a password.
std::unique_ptr<Store> OpenStore(const std::string& url);

}  // namespace server
