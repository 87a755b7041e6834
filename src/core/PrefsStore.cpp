#include "core/PrefsStore.h"

#include <sqlite3.h>

#include <system_error>

#include "base/Debug.h"

namespace {

constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, i INTEGER, f REAL, s TEXT)";
constexpr const char* READ_SQL[] = {
    "SELECT i FROM prefs WHERE key = ?1",
    "SELECT f FROM prefs WHERE key = ?1",
    "SELECT s FROM prefs WHERE key = ?1",
};
constexpr const char* WRITE_SQL[] = {
    "INSERT INTO prefs (key, i) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET i = excluded.i",
    "INSERT INTO prefs (key, f) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET f = excluded.f",
    "INSERT INTO prefs (key, s) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET s = excluded.s",
};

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

}  // namespace

void PrefsStore::CloseDb::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void PrefsStore::FinalizeStmt::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::filesystem::path& dir) {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const auto path = dir / FILE_NAME;
    auto error = store->Connect(path.string(), false);
    if (!error) {
        store->path_ = path;
        return store;
    }
    store->Disconnect();
    if (std::filesystem::exists(path, ec)) {
        if (auto moved = MoveAside(path)) {
            if (!store->Connect(path.string(), false)) {
                store->path_ = path;
                Debug::LogErrorFormat("Preference file {0} is unreadable ({1}): moved to {2}, starting empty",
                                      path.string(), *error, moved->string());
                return store;
            }
            store->Disconnect();
        }
    }
    store->Connect(":memory:", true);
    Debug::LogErrorFormat("Preference file {0} cannot be used ({1}): preferences are kept in memory for this run",
                          path.string(), *error);
    return store;
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    store->Connect(":memory:", true);
    return store;
}

PrefsStore::~PrefsStore() = default;

std::optional<std::string> PrefsStore::Connect(const std::string& target, bool inMemory) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(target.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) return std::string(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    sqlite3_busy_timeout(db_.get(), 1000);
    auto fail = [this] { return std::optional<std::string>(sqlite3_errmsg(db_.get())); };

    // WAL with FULL syncs the log on every commit, so a returned write survives a power cut.
    if (!inMemory && sqlite3_exec(db_.get(), "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail();
    }
    if (sqlite3_exec(db_.get(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db_.get(), "PRAGMA quick_check(1)", -1, &check, nullptr) != SQLITE_OK) return fail();
        Statement owned(check);
        if (sqlite3_step(check) != SQLITE_ROW) return fail();
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        if (!text || std::string_view(text) != "ok") return std::string("integrity check: ") + (text ? text : "no answer");
    }
    if (sqlite3_exec(db_.get(), SCHEMA, nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        sqlite3_stmt* stmt = nullptr;
        // A database of someone else's making may have a prefs table of another shape.
        if (sqlite3_prepare_v3(db_.get(), READ_SQL[slot], -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
            return fail();
        }
        read_[slot].reset(stmt);
        if (sqlite3_prepare_v3(db_.get(), WRITE_SQL[slot], -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
            return fail();
        }
        write_[slot].reset(stmt);
    }
    return std::nullopt;
}

void PrefsStore::Disconnect() {
    for (auto& s : read_) s.reset();
    for (auto& s : write_) s.reset();
    db_.reset();
}

sqlite3_stmt* PrefsStore::BeginRead(Slot slot, std::string_view key) {
    sqlite3_stmt* stmt = read_[slot].get();
    if (!stmt) return nullptr;  // no connection at all: every slot reads as absent
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL) return stmt;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Debug::LogErrorFormat("Preference {0} could not be read: {1}", key, sqlite3_errmsg(db_.get()));
    }
    sqlite3_reset(stmt);
    return nullptr;
}

sqlite3_stmt* PrefsStore::BeginWrite(Slot slot, std::string_view key) {
    sqlite3_stmt* stmt = write_[slot].get();
    if (!stmt) {
        Debug::LogErrorFormat("Preference {0} was not saved: the store is closed", key);
        return nullptr;
    }
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return stmt;
}

bool PrefsStore::FinishWrite(sqlite3_stmt* stmt, std::string_view key) {
    // Outside an explicit transaction each statement commits (and syncs) before step returns.
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE) return true;
    Debug::LogErrorFormat("Preference {0} was not saved: {1}", key, sqlite3_errmsg(db_.get()));
    return false;
}

std::optional<int> PrefsStore::GetInt(std::string_view key) {
    sqlite3_stmt* stmt = BeginRead(INT_SLOT, key);
    if (!stmt) return std::nullopt;
    int value = sqlite3_column_int(stmt, 0);
    sqlite3_reset(stmt);
    return value;
}

std::optional<float> PrefsStore::GetFloat(std::string_view key) {
    sqlite3_stmt* stmt = BeginRead(FLOAT_SLOT, key);
    if (!stmt) return std::nullopt;
    auto value = static_cast<float>(sqlite3_column_double(stmt, 0));
    sqlite3_reset(stmt);
    return value;
}

std::optional<std::string> PrefsStore::GetString(std::string_view key) {
    sqlite3_stmt* stmt = BeginRead(STRING_SLOT, key);
    if (!stmt) return std::nullopt;
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    std::string value(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    sqlite3_reset(stmt);
    return value;
}

bool PrefsStore::SetInt(std::string_view key, int value) {
    sqlite3_stmt* stmt = BeginWrite(INT_SLOT, key);
    if (!stmt) return false;
    sqlite3_bind_int(stmt, 2, value);
    return FinishWrite(stmt, key);
}

bool PrefsStore::SetFloat(std::string_view key, float value) {
    sqlite3_stmt* stmt = BeginWrite(FLOAT_SLOT, key);
    if (!stmt) return false;
    sqlite3_bind_double(stmt, 2, static_cast<double>(value));
    return FinishWrite(stmt, key);
}

bool PrefsStore::SetString(std::string_view key, std::string_view value) {
    sqlite3_stmt* stmt = BeginWrite(STRING_SLOT, key);
    if (!stmt) return false;
    sqlite3_bind_text64(stmt, 2, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
    return FinishWrite(stmt, key);
}
