// SQLite backend: one file in WAL mode with synchronous=FULL, so a commit that returned is on disk
// before the answer goes out. One connection serialises the writes (SQLite allows one writer
// anyway); reads use a pool of their own connections, which WAL lets run beside a commit.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/Store.h"

struct sqlite3;

namespace server {

class SqliteStore final : public Store {
public:
    /// Opens or creates the database file and migrates it. Throws StoreError.
    explicit SqliteStore(const std::string& path);
    ~SqliteStore() override;

    LoginResult Login(const std::string& authHash, const std::string& platform, const std::string& deviceHash,
                      const std::string& tokenHash, int64_t now) override;
    TokenCheck CheckToken(const std::string& tokenHash) override;
    void SaveData(const Caller& caller, const std::vector<DataEntry>& entries, int64_t now) override;
    Lobby LoadLobby(int64_t uid) override;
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

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    using Connection = std::unique_ptr<sqlite3, Closer>;
    class Reader;
    static Connection Open(const std::string& path, bool readOnly);
    void Migrate();
    void SetSetting(const std::string& name, const std::string& value);

    std::string path_;
    std::mutex mutex_;  // the writer
    Connection db_;
    std::mutex readersMutex_;
    std::vector<Connection> readers_;  // idle read connections
};

}  // namespace server
