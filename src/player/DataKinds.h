// The player-data kinds, one row each, in the order the client saves and sends them. A row names
// the kind in code (its flag), on the server (the save's category and the lobby answer's member)
// and in the preference store (its key), writes the kind's records as JSON and takes them from the
// lobby answer. Everything that handles "every kind" loops over this table:
//
//   for (const DataKind& kind : DataKinds()) Preference::SavePreference(kind.key, kind.write(*dm));
//
// A new kind is one row here, beside its record type, its Pref key, its member of LobbyUserData
// and its row in the server's list (server/DataKinds.h, held against this table by a test).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Pref.h"
#include "player/PlayerEnums.h"

class DataManager;
struct LobbyUserData;

struct DataKind {
    DataType flag;
    std::string_view wireName;
    Pref key;
    /// The kind's records as SaveData stores and sends them.
    std::string (*write)(const DataManager&);
    /// Takes the kind from the lobby answer (absent: the kind's defaults, see DataManager::Set…).
    void (*adopt)(DataManager&, const LobbyUserData&, int32_t uid);
};

inline constexpr size_t kDataKindCount = 11;

/// Every kind, in save order.
const std::array<DataKind, kDataKindCount>& DataKinds();
/// The row of a single flag; null for All or a combination of flags.
const DataKind* FindDataKind(DataType flag);

/// One kind of a save, already written: what the server client wraps into the save request.
struct SavedKind {
    DataType flag;
    std::string_view category;
    std::string json;
};
/// The flags of a save's kinds, in their order.
std::vector<DataType> FlagsOf(const std::vector<SavedKind>& kinds);
