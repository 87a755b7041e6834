/*
 * Ties each kind of player data to its flag, its names and a pair of functions: one writes the
 * kind's records from DataManager as JSON, the other hands the matching member of the lobby answer
 * back to it. Lookups by flag walk the same table, and its row order is the order in which a save
 * is written and sent.
 */
#include "player/DataKinds.h"

#include "base/Json.h"
#include "player/DataManager.h"

namespace {

// The record type is deduced from the getter's result, so single records and lists share this
// helper.
template <class T>
std::string Write(const T& records) {
    return base::ToJson(records);
}

}  // namespace

const std::array<DataKind, kDataKindCount>& DataKinds() {
    // Extra rows beyond kDataKindCount do not compile, but too few leave zeroed rows at the end
    // with null function pointers, so change the count together with the rows. Only the User row
    // uses the uid. The spelling "purchseRecord" matches the member of LobbyUserData; keep the two
    // in step.
    static const std::array<DataKind, kDataKindCount> kinds = {{
        {DataType::User, "user", Pref::DATA_USER, [](const DataManager& d) { return Write(d.UserData()); },
         [](DataManager& d, const LobbyUserData& l, int32_t uid) { d.SetUserData(l.user, uid); }},
        {DataType::Time, "time", Pref::DATA_TIME, [](const DataManager& d) { return Write(d.TimeData()); },
         [](DataManager& d, const LobbyUserData& l, int32_t) { d.SetTimeData(l.time); }},
        {DataType::Hero, "heroes", Pref::DATA_HERO, [](const DataManager& d) { return Write(d.Heroes()); },
         [](DataManager& d, const LobbyUserData& l, int32_t) { d.SetHeroData(l.heroes); }},
        {DataType::SoldierInfo, "soldierInfo", Pref::DATA_SOLDIER_INFO,
         [](const DataManager& d) { return Write(d.SoldierInfo()); },
         [](DataManager& d, const LobbyUserData& l, int32_t) { d.SetSoldierInfoData(l.soldierInfo); }},
        {DataType::Upgrade, "upgrades", Pref::DATA_UPGRADE, [](const DataManager& d) { return Write(d.Upgrades()); },
         [](DataManager& d, const LobbyUserData& l, int32_t) { d.SetUpgradeData(l.upgrades); }},
        {DataType::Record, "records", Pref::DATA_RECORD, [](const DataManager& d) { return Write(d.Records()); },
         [](DataManager& d, const LobbyUserData& l, int32_t) { d.SetRecordData(l.records); }},
        {DataType::LevelReward, "levelRewards", Pref::DATA_LVREWARD,
         [](const DataManager& d) { return Write(d.LevelRewards()); },
         [](DataManager& d, const LobbyUserData& l, int32_t) { d.SetLevelRewardData(l.levelRewards); }},
        {DataType::TimeReward, "timeRewards", Pref::DATA_TIME_REWARD,
         [](const DataManager& d) { return Write(d.TimeRewards()); },
         [](DataManager& d, const LobbyUserData& l, int32_t) { d.SetTimeRewardData(l.timeRewards); }},
        {DataType::DailyMission, "dailyMissions", Pref::DATA_DAILY_MISSION,
         [](const DataManager& d) { return Write(d.DailyMissions()); },
         [](DataManager& d, const LobbyUserData& l, int32_t) { d.SetDailyMissionDatas(l.dailyMissions); }},
        {DataType::DailyShop, "dailyShops", Pref::DATA_DAILY_SHOP,
         [](const DataManager& d) { return Write(d.DailyShops()); },
         [](DataManager& d, const LobbyUserData& l, int32_t) { d.SetDailyShopDatas(l.dailyShops); }},
        {DataType::PurchaseRecord, "purchseRecord", Pref::DATA_PURCHASE_RECORD,
         [](const DataManager& d) { return Write(d.PurchaseRecords()); },
         [](DataManager& d, const LobbyUserData& l, int32_t) { d.SetPurchaseRecordDatas(l.purchseRecord); }},
    }};
    // The table is static, so row pointers from FindDataKind stay valid while the program runs.
    return kinds;
}

// Compares the whole flag value rather than testing bits: User combined with Time equals neither
// row, so the caller must handle null.
const DataKind* FindDataKind(DataType flag) {
    for (const DataKind& kind : DataKinds()) {
        if (kind.flag == flag) return &kind;
    }
    return nullptr;
}

// Order and duplicates are kept, and an empty save gives an empty list.
std::vector<DataType> FlagsOf(const std::vector<SavedKind>& kinds) {
    std::vector<DataType> flags;
    flags.reserve(kinds.size());
    for (const SavedKind& k : kinds) flags.push_back(k.flag);
    return flags;
}
