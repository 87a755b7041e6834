// SQLite backend: one file in WAL mode with synchronous=FULL, so a commit that returned is on disk
// before the answer goes out. One writer thread owns the write connection and commits every write
// that is waiting at the same time in one transaction (group commit): each caller is answered
// only after that commit. Reads use a pool of their own connections, which WAL lets run beside a
// commit. Every connection keeps its prepared statements. Rank lookups use an order-statistic
// index in memory, so they cost O(log n) and never hold the writer.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/GroupQueue.h"
#include "server/Store.h"

namespace server {

class SqliteConnection;  // a connection with its statement cache
class RankIndex;

class SqliteStore final : public Store {
public:
    /// Opens or creates the database file and migrates it. Throws StoreError.
    explicit SqliteStore(const std::string& path);
    ~SqliteStore() override;

    LoginResult Login(const std::string& authHash, const std::string& platform, const std::string& deviceHash,
                      const std::string& tokenHash, int64_t now) override;
    TokenCheck CheckToken(const std::string& tokenHash) override;
    void SaveDataAsync(std::string tokenHash, std::vector<DataEntry> entries, int64_t now, SaveDone done) override;
    Lobby LoadLobby(int64_t uid) override;
    TokenLobby LoadLobbyByToken(const std::string& tokenHash) override;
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
    void Backup(const std::string& destination) override;

    /// Writes taken into one transaction at most.
    static constexpr size_t kMaxGroup = 256;

private:
    class Reader;
    struct Job;
    /// Runs `work` on the writer thread inside a group transaction; returns after the commit.
    /// An exception thrown by `work` undoes only its own changes and is rethrown here. `work` may
    /// set its second argument to run on the writer thread once the commit succeeded.
    void Write(std::function<void(SqliteConnection&, std::function<void()>&)> work);
    /// Queues `job` for the writer thread; its `finished` runs there after the commit.
    void Enqueue(std::shared_ptr<Job> job);
    void WriterLoop();
    void CommitGroup(std::vector<std::shared_ptr<Job>>& group);
    void Migrate();
    void SetSetting(const std::string& name, const std::string& value);

    std::string path_;
    std::unique_ptr<SqliteConnection> writer_;
    std::unique_ptr<RankIndex> ranks_;
    std::mutex readersMutex_;
    std::vector<std::unique_ptr<SqliteConnection>> readers_;  // idle read connections
    std::atomic<int> readersInUse_{0};

    GroupQueue<std::shared_ptr<Job>> queue_;
    std::atomic<bool> writing_{false};
    std::atomic<uint64_t> commits_{0}, committedWrites_{0};
    std::thread writerThread_;
};

}  // namespace server
