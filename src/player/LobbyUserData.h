// The player data of the lobby answer: every kind the server holds for the account, each absent
// when the server has none (a new account answers an empty object).
#pragma once

#include <optional>
#include <vector>

#include "player/DailyMissionData.h"
#include "player/DailyShopData.h"
#include "player/HeroData.h"
#include "player/LevelRewardData.h"
#include "player/PurchaseRecord.h"
#include "player/RecordData.h"
#include "player/SoldierInfoData.h"
#include "player/TimeData.h"
#include "player/TimeRewardData.h"
#include "player/UpgradeData.h"
#include "player/UserData.h"

// Holds the account's records in one object, with each kind wrapped in an optional so that a kind
// the server did not send stays distinct from one sent as an empty list. Check a member before
// reading it. The user, time and soldierInfo members are single records; the others are lists.
struct LobbyUserData {
    std::optional<::UserData> user;
    std::optional<::TimeData> time;
    std::optional<std::vector<HeroData>> heroes;
    std::optional<SoldierInfoData> soldierInfo;
    std::optional<std::vector<UpgradeData>> upgrades;
    std::optional<std::vector<RecordData>> records;
    std::optional<std::vector<LevelRewardData>> levelRewards;
    std::optional<std::vector<TimeRewardData>> timeRewards;
    std::optional<std::vector<DailyMissionData>> dailyMissions;
    std::optional<std::vector<DailyShopData>> dailyShops;
    std::optional<std::vector<PurchaseRecord>> purchseRecord;

    // Hands each member to the visitor by reference under its field name. These strings are the
    // names used in the data, so renaming one, including purchseRecord as spelled, changes the
    // format.
    template <class V>
    void Reflect(V& v) {
        v.Field("user", user);
        v.Field("time", time);
        v.Field("heroes", heroes);
        v.Field("soldierInfo", soldierInfo);
        v.Field("upgrades", upgrades);
        v.Field("records", records);
        v.Field("levelRewards", levelRewards);
        v.Field("timeRewards", timeRewards);
        v.Field("dailyMissions", dailyMissions);
        v.Field("dailyShops", dailyShops);
        v.Field("purchseRecord", purchseRecord);
    }
};
