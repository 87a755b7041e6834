// The device's key-value store behind Preference: one SQLite file with an int, a float and a
// string slot per key. Every write is committed (WAL, synchronous=FULL) before it returns.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class PrefsStore {
public:
    /// File name of the store inside the data directory.
    static constexpr std::string_view FILE_NAME = "prefs.db";

    /// Opens (or creates) `dir`/prefs.db. A file that is damaged or not a database is moved
    /// aside as prefs.db.damaged-N and the store starts empty; if no file can be used at all the
    /// store lives in memory for this run. Each of these logs one error line. Never fails.
    static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& dir);
    /// A store that lives in memory only (tests and tools).
    static std::unique_ptr<PrefsStore> OpenInMemory();

    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // reads: nullopt when the slot was never written
    std::optional<int> GetInt(std::string_view key);
    std::optional<float> GetFloat(std::string_view key);
    std::optional<std::string> GetString(std::string_view key);

    // writes: durable on return; false (with an error logged) when the device refused it
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    /// The file behind the store; empty for a store in memory.
    const std::filesystem::path& Path() const { return path_; }

private:
    enum Slot { INT_SLOT, FLOAT_SLOT, STRING_SLOT, SLOT_COUNT };

    struct CloseDb {
        void operator()(sqlite3* db) const;
    };
    struct FinalizeStmt {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

    PrefsStore() = default;
    /// Opens the connection, checks the file and prepares statements; an error text on failure
    /// (nothing logged, the store left closed).
    std::optional<std::string> Connect(const std::string& target, bool inMemory);
    void Disconnect();
    sqlite3_stmt* BeginRead(Slot slot, std::string_view key);
    sqlite3_stmt* BeginWrite(Slot slot, std::string_view key);
    bool FinishWrite(sqlite3_stmt* stmt, std::string_view key);

    std::filesystem::path path_;
    // Declared before the statements so that they are finalized before the connection closes.
    std::unique_ptr<sqlite3, CloseDb> db_;
    Statement read_[SLOT_COUNT];
    Statement write_[SLOT_COUNT];
};
