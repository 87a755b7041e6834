// PostgreSQL backend through libpqxx: a small pool of connections, one transaction per call. Row
// locks (not process memory) order concurrent logins and writes, so several server processes can
// share one database. Saves waiting at the same time are committed together in one statement
// by a few committer threads (group commit); each caller is answered only after that commit.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/RankOrder.h"
#include "server/GroupQueue.h"
#include "server/Store.h"

namespace pqxx {
class transaction_base;
}

namespace server {

struct PgConnection;  // one libpqxx connection

class PostgresStore final : public Store {
public:
    /// Connects to `url` (postgresql://…) and migrates the schema. Throws StoreError.
    PostgresStore(const std::string& url, int poolSize);
    ~PostgresStore() override;

    LoginResult Login(const std::string& authHash, const std::string& platform, const std::string& deviceHash,
                      const std::string& tokenHash, int64_t now) override;
    TokenCheck CheckToken(const std::string& tokenHash) override;
    void SaveDataAsync(std::string tokenHash, std::vector<DataEntry> entries, int64_t now, SaveDone done) override;
    Lobby LoadLobby(int64_t uid) override;
    TokenLobby LoadLobbyByToken(const std::string& tokenHash) override;
    void LoadLobbyByTokenAsync(std::string tokenHash, LobbyDone done) override;
    bool ReadsLobbyWithoutWaiting() const override { return true; }
    NicknameOutcome SetNickname(const Caller& caller, const std::string& nickname, const std::string& key) override;
    CouponResult UseCoupon(const Caller& caller, const std::string& code, int64_t now) override;
    void AddCoupon(const Coupon& coupon) override;
    RankingResult SubmitRanking(const Caller& caller, const std::string& key, int64_t score, const std::string& dataJson,
                                int limit) override;
    Settings LoadSettings() override;
    void SetMinVersion(int32_t version) override;
    void SetMaintenance(bool on) override;
    void SetSpecVersion(int64_t version) override;
    void SetAppVersion(const std::string& version) override;
    int SchemaVersion() override;
    StoreStats Stats() override;
    bool ReadsWaitOnNetwork() const override { return true; }
    void Backup(const std::string& destination) override;

    class Lease;

    /// Each schema version's statements, oldest first (so a test can build an older database).
    static const std::vector<const char*>& Migrations();

    /// Saves committed together in one statement at most.
    static constexpr size_t kMaxGroup = 256;
    /// Threads that commit groups of saves, so groups in flight at once: while one waits for
    /// its commit, the next is gathered.
    static constexpr int kCommitters = 4;
    /// Threads that read groups of lobbies, one statement a group.
    static constexpr int kLobbyReaders = 4;

private:
    friend class Lease;
    std::unique_ptr<PgConnection> Acquire();
    void Release(std::unique_ptr<PgConnection> connection);

public:
    /// Closes every idle connection (after one was found dead: the rest likely are too).
    void DropIdle();

private:
    struct SaveJob;
    struct LobbyJob;
    /// Commits `group`'s saves and records each one's outcome.
    void CommitSaves(const std::vector<std::shared_ptr<SaveJob>>& group);
    /// Runs `group` (no token twice) as one statement and records each save's outcome.
    void CommitGroup(const std::vector<std::shared_ptr<SaveJob>>& group);
    /// Reads every lobby of `group` in one statement and records each answer.
    void ReadLobbies(const std::vector<std::shared_ptr<LobbyJob>>& group);
    /// The rank of `uid` under `key` as of (at least) the snapshot of `w`, from the order kept
    /// in memory: O(log n) besides the changes appended since the last look.
    int64_t RankOf(pqxx::transaction_base& w, PgConnection& pc, const std::string& key, int64_t uid);
    void SetSetting(const std::string& name, const std::string& value);
    void Migrate();
    void CountCommit(uint64_t writes) {
        ++commits_;
        committedWrites_ += writes;
    }

    std::string url_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<PgConnection>> idle_;
    int capacity_;  // connections that may exist at once
    int open_ = 0;  // connections handed out or idle
    std::atomic<uint64_t> commits_{0}, committedWrites_{0};

    GroupQueue<std::shared_ptr<SaveJob>> saves_;     // waiting for a group
    GroupQueue<std::shared_ptr<LobbyJob>> lobbies_;  // waiting for a group
    std::vector<std::thread> committers_, lobbyReaders_;

    struct RankCache {
        RankOrder order;
        int64_t lastId = 0;  // the last change of the log applied
        bool loaded = false;
    };
    std::mutex ranksMutex_;
    std::unordered_map<std::string, RankCache> ranks_;
    std::atomic<uint64_t> rankWrites_{0};
};

}  // namespace server
