// The one gateway to stored settings. Every key is a Pref member; booleans live in the integer
// slot (1/0, read as stored > 0); strings are stored compressed (Extensions::Compress).
//
//   bool music = Preference::LoadPreference(Pref::BGM, true);
//   Preference::SavePreference(Pref::GUEST_ID, guestId);   // on disk when this returns, or with the
//                                                         // next commit once the client coalesces them
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/Pref.h"
#include "core/PrefsStore.h"

class Preference {
public:
    // reads: the default when the key's slot was never written
    static int LoadPreference(Pref key, int defaultValue);
    static bool LoadPreference(Pref key, bool defaultValue);
    static float LoadPreference(Pref key, float defaultValue);
    /// The decoded text; the default goes through the same decoding (so "" gives ""). A damaged
    /// stored text gives "" with one error logged.
    static std::string LoadPreference(Pref key, const std::string& defaultValue);
    /// Keeps a string literal from choosing the bool overload.
    static std::string LoadPreference(Pref key, const char* defaultValue);

    // writes: each one is committed to the device before it returns, unless the store coalesces
    // commits (PrefsStore::SetCommitInterval); then Commit() or the next due commit writes it
    static void SavePreference(Pref key, int value);
    static void SavePreference(Pref key, bool value);
    static void SavePreference(Pref key, float value);
    static void SavePreference(Pref key, const std::string& value);
    static void SavePreference(Pref key, const char* value);

    /// Commits every pending write now (going to the background, quitting, before a server save).
    /// False when the device refused it; the values stay in memory and are tried again.
    static bool Commit();

    /// Opens the store in `dataDir` (the persistent data directory) and uses it from now on.
    static void OpenStore(const std::filesystem::path& dataDir);
    /// Uses `store` from now on (tests: a store in memory or in a temporary directory).
    static void UseStore(std::unique_ptr<PrefsStore> store);
    /// Closes the current store; the next call opens one in the device's data directory.
    static void CloseStore();
    /// The current store, opened in the device's persistent data directory on first use.
    static PrefsStore& Store();
};
