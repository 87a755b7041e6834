// The eleven kinds of player data a client saves, by the category name it sends, with the JSON
// shape each must have. The lobby answer uses the same names as members.
#pragma once

#include <array>
#include <string_view>

namespace server {

enum class DataShape { Object, ListOfObjects };

struct DataKind {
    std::string_view category;
    DataShape shape;
};

/// In the order the client sends them.
inline constexpr std::array<DataKind, 11> kDataKinds = {{
    {"user", DataShape::Object},
    {"time", DataShape::Object},
    {"heroes", DataShape::ListOfObjects},
    {"soldierInfo", DataShape::Object},
    {"upgrades", DataShape::ListOfObjects},
    {"records", DataShape::ListOfObjects},
    {"levelRewards", DataShape::ListOfObjects},
    {"timeRewards", DataShape::ListOfObjects},
    {"dailyMissions", DataShape::ListOfObjects},
    {"dailyShops", DataShape::ListOfObjects},
    {"purchseRecord", DataShape::ListOfObjects},
}};

/// The kind saved under `category` (exact spelling), or nullptr.
inline const DataKind* FindDataKind(std::string_view category) {
    for (const auto& k : kDataKinds) {
        if (k.category == category) return &k;
    }
    return nullptr;
}

}  // namespace server
