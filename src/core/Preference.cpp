/*
 * Routes typed reads and writes through one process-wide store, which is opened on first use,
 * replaced by OpenStore or UseStore and dropped by CloseStore. Numbers go to their slot as they
 * are, while strings pass through Extensions both ways. Replacing or closing destroys the previous
 * store, whose destructor commits what is pending, so a reference from Store() must not be kept
 * across those calls.
 */
#include "core/Preference.h"

#include "core/Extensions.h"
#include "engine/Engine.h"
#include "engine/platform/Device.h"
#include <cstdlib>

namespace {

std::unique_ptr<PrefsStore>& CurrentStore() {
    static std::unique_ptr<PrefsStore> store;
    return store;
}

std::string KeyOf(Pref key) { return base::EnumName(key); }

std::filesystem::path DeviceDataDir() {
    // An environment variable that is set but empty counts as unset below; with neither usable the
    // folder is relative to the working directory.
    if (engine::Engine::TryCurrent()) return engine::Device::persistentDataPath();
    // Tools that run without an engine use the folder the engine's system device would pick.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "varnhold";
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/share/varnhold";
    return "varnhold-data";
}

}  // namespace

void Preference::OpenStore(const std::filesystem::path& dataDir) { UseStore(PrefsStore::Open(dataDir)); }

bool Preference::Commit() {
    auto& store = CurrentStore();
    // With no store open nothing can be pending, so this succeeds without opening one.
    return !store || store->Commit();
}

void Preference::UseStore(std::unique_ptr<PrefsStore> store) { CurrentStore() = std::move(store); }

void Preference::CloseStore() { CurrentStore().reset(); }

PrefsStore& Preference::Store() {
    auto& store = CurrentStore();
    if (!store) store = PrefsStore::Open(DeviceDataDir());
    return *store;
}

int Preference::LoadPreference(Pref key, int defaultValue) { return Store().GetInt(KeyOf(key)).value_or(defaultValue); }

bool Preference::LoadPreference(Pref key, bool defaultValue) {
    return LoadPreference(key, defaultValue ? 1 : 0) > 0;
}

float Preference::LoadPreference(Pref key, float defaultValue) {
    return Store().GetFloat(KeyOf(key)).value_or(defaultValue);
}

std::string Preference::LoadPreference(Pref key, const std::string& defaultValue) {
    auto stored = Store().GetString(KeyOf(key));
    return Extensions::Decompress(stored ? *stored : defaultValue);
}

std::string Preference::LoadPreference(Pref key, const char* defaultValue) {
    // A null pointer counts as an empty string, because building a std::string from null is
    // undefined.
    return LoadPreference(key, std::string(defaultValue ? defaultValue : ""));
}

// The store's result is dropped here: a refused write stays pending inside the store, and Commit
// is where a caller learns of it.
void Preference::SavePreference(Pref key, int value) { Store().SetInt(KeyOf(key), value); }

void Preference::SavePreference(Pref key, bool value) { SavePreference(key, value ? 1 : 0); }

void Preference::SavePreference(Pref key, float value) { Store().SetFloat(KeyOf(key), value); }

void Preference::SavePreference(Pref key, const std::string& value) {
    Store().SetString(KeyOf(key), Extensions::Compress(value));
}

void Preference::SavePreference(Pref key, const char* value) {
    SavePreference(key, std::string(value ? value : ""));
}
