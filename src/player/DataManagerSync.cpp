// Taking the lobby answer: every kind is adopted as the server holds it, repaired against the
// current design data, and sent back only when the repair added something.

#include <algorithm>

#include "player/DataKinds.h"
#include "player/DataManager.h"
#include "player/PlayerClock.h"
#include "player/SpecLink.h"

namespace {

/// Adopts `list`, relinks every entry and appends an entry for each design row that no entry
/// has, in document order. True when something was appended.
template <class Record, class Meta>
bool AdoptAndComplete(std::vector<Record>& target, const std::vector<Record>& list, const std::vector<Meta>& rows) {
    target = list;
    for (Record& entry : target) entry.UpdateSpecData();
    bool appended = false;
    for (const Meta& row : rows) {
        const bool held = std::any_of(target.begin(), target.end(), [&](const Record& r) { return r.id == row.id; });
        if (held) continue;
        target.emplace_back(row);
        appended = true;
    }
    return appended;
}

}  // namespace

void DataManager::SetServerData(const std::optional<LobbyUserData>& data, int32_t uid) {
    if (!data || !data->user) {
        CreateAllData(uid);
        SaveData(DataType::All, true);
        SetDataLoaded();
        return;
    }
    // The heroes first: the user record's battle power is computed from them when it is saved.
    FindDataKind(DataType::Hero)->adopt(*this, *data, uid);
    for (const DataKind& kind : DataKinds()) {
        if (kind.flag != DataType::Hero) kind.adopt(*this, *data, uid);
    }
    SetDataLoaded();
}

void DataManager::SetUserData(const std::optional<::UserData>& data, int32_t uid) {
    if (!data) {
        user = ::UserData::CreateNew(uid, PlayerClock::ToDateTime(PlayerClock::NowSeconds()));
        TakeBalancesFromUser();
        SaveData(DataType::User, true);
        return;
    }
    user = *data;
    TakeBalancesFromUser();
    user.ApplyLoadRules();
    SaveData(DataType::User, false);
}

void DataManager::SetTimeData(const std::optional<::TimeData>& data) {
    if (!data) {
        time = ::TimeData{};
        SaveData(DataType::Time, true);
        return;
    }
    time = *data;
    SaveData(DataType::Time, false);
}

void DataManager::SetHeroData(const std::optional<std::vector<HeroData>>& data) {
    if (!data) {
        heroes.clear();
        for (const HeroMetaData& row : player::Tables().Heros()) heroes.emplace_back(row);
        SaveData(DataType::Hero, true);
        return;
    }
    // HeroData::UpdateSpecData also applies the level floor.
    SaveData(DataType::Hero, AdoptAndComplete(heroes, *data, player::Tables().Heros()));
}

void DataManager::SetSoldierInfoData(const std::optional<SoldierInfoData>& data) {
    soldierInfo = data ? *data : SoldierInfoData{};
    SaveData(DataType::SoldierInfo, false);
}

void DataManager::SetUpgradeData(const std::optional<std::vector<UpgradeData>>& data) {
    if (!data) {
        upgrades.clear();
        for (const UpgradeMetaData& row : player::Tables().Upgrades()) upgrades.emplace_back(row);
        SaveData(DataType::Upgrade, true);
        return;
    }
    SaveData(DataType::Upgrade, AdoptAndComplete(upgrades, *data, player::Tables().Upgrades()));
}

void DataManager::SetRecordData(const std::optional<std::vector<RecordData>>& data) {
    if (!data) {
        records.clear();
        for (const RecordMetaData& row : player::Tables().Records()) records.emplace_back(row);
        SaveData(DataType::Record, true);
        return;
    }
    SaveData(DataType::Record, AdoptAndComplete(records, *data, player::Tables().Records()));
}

void DataManager::SetLevelRewardData(const std::optional<std::vector<LevelRewardData>>& data) {
    if (!data) {
        levelRewards.clear();
        for (const LevelRewardMetaData& row : player::Tables().PointRewards()) levelRewards.emplace_back(row);
        SaveData(DataType::LevelReward, true);
        return;
    }
    SaveData(DataType::LevelReward, AdoptAndComplete(levelRewards, *data, player::Tables().PointRewards()));
}

void DataManager::SetTimeRewardData(const std::optional<std::vector<TimeRewardData>>& data) {
    if (!data) {
        timeRewards = CreateTimeRewardDatas();
        SaveData(DataType::TimeReward, true);
        return;
    }
    SaveData(DataType::TimeReward, AdoptAndComplete(timeRewards, *data, player::Tables().TimeRewards()));
}

// The daily missions and the daily shop are a draw from their tables (a few rows per day), not
// one entry per row: topping them up with every undrawn row would hand the player the whole
// table. A present list is adopted and relinked; the next day change draws afresh.
void DataManager::SetDailyMissionDatas(const std::optional<std::vector<DailyMissionData>>& data) {
    if (!data) {
        dailyMissions = CreateDailyMissonDatas();
        SaveData(DataType::DailyMission, true);
        return;
    }
    dailyMissions = *data;
    for (DailyMissionData& mission : dailyMissions) mission.UpdateSpecData();
    SaveData(DataType::DailyMission, false);
}

void DataManager::SetDailyShopDatas(const std::optional<std::vector<DailyShopData>>& data) {
    if (!data) {
        dailyShops = CreateDailyShopDatas();
        SaveData(DataType::DailyShop, true);
        return;
    }
    dailyShops = *data;
    for (DailyShopData& offer : dailyShops) offer.UpdateSpecData();
    SaveData(DataType::DailyShop, false);
}

void DataManager::SetPurchaseRecordDatas(const std::optional<std::vector<PurchaseRecord>>& data) {
    purchaseRecords = data ? *data : std::vector<PurchaseRecord>{};
    SaveData(DataType::PurchaseRecord, false);
}
