/*
 * Picks the storage backend from the database URL and bridges the waiting and callback forms of
 * Store calls for backends that supply just one of them.
 */
#include "server/Store.h"

#include "server/PostgresStore.h"
#include "server/SqliteStore.h"

namespace server {

namespace {
// Connections per process; each one is a PostgreSQL backend, so keep well below max_connections
// when several server processes share the database.
constexpr int kPostgresPool = 32;
}  // namespace

TokenCheck Store::SaveData(const std::string& tokenHash, const std::vector<DataEntry>& entries, int64_t now) {
    // Capturing by reference holds because AwaitCallback blocks until `done` has run.
    return AwaitCallback<TokenCheck>([&](SaveDone done) { SaveDataAsync(tokenHash, entries, now, std::move(done)); });
}

void Store::LoadLobbyByTokenAsync(std::string tokenHash, LobbyDone done) {
    TokenLobby out;
    try {
        out = LoadLobbyByToken(tokenHash);
    } catch (...) {
        done({}, std::current_exception());
        return;
    }
    // Outside the try block, so an exception thrown by `done` itself cannot make it run twice.
    done(std::move(out), nullptr);
}

std::unique_ptr<Store> OpenStore(const std::string& url) {
    if (url.rfind("sqlite:", 0) == 0) {
        // Drops the 7 characters of "sqlite:", so "sqlite:data/a.db" opens the relative path
        // "data/a.db".
        std::string path = url.substr(7);
        if (path.empty()) throw StoreError("sqlite: empty path in --db");
        return std::make_unique<SqliteStore>(path);
    }
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
        return std::make_unique<PostgresStore>(url, kPostgresPool);
    }
    throw StoreError("unknown database URL (use sqlite:PATH or postgresql://...)");
}

}  // namespace server
