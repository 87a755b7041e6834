// The daily lists of DataManager (drawn afresh at every day change) and the away-time counter.

#include <algorithm>

#include "base/Debug.h"
#include "core/ListUtil.h"
#include "engine/platform/Random.h"
#include "player/DataManager.h"
#include "player/PlayerClock.h"
#include "player/PlayerHooks.h"
#include "player/SpecLink.h"

// Builds the player's daily shop, mission and time-reward lists and credits time spent away. Each
// refresh replaces a whole list in memory with what its const Create method builds from the design
// tables, so pointers into the old list are dead afterwards. The refreshes leave saving to their
// caller, while UpdateRestTime saves the user itself.
void DataManager::RefreshDailyShop() { dailyShops = CreateDailyShopDatas(); }

void DataManager::RefreshDailyMission() { dailyMissions = CreateDailyMissonDatas(); }

void DataManager::RefreshTimeReward() {
    user.dailyTime = 0;
    timeRewards = CreateTimeRewardDatas();
}

std::vector<DailyShopData> DataManager::CreateDailyShopDatas() const {
    std::vector<const DailyShopMetaData*> pool;
    for (const DailyShopMetaData& row : player::Tables().DailyShops()) {
        // A row enters the pool once per weight point: weight 3 gives three chances, weight 0
        // none. Types without a daily limit can therefore be offered more than once a day from the
        // same row.
        for (int i = 0; i < row.weight; ++i) pool.push_back(&row);
    }
    ListUtil::Shuffle(pool);

    std::vector<DailyShopData> offers;
    std::vector<RewardType> onePerDay;  // coin, jewel and grade-3 card offers already taken
    for (const DailyShopMetaData* row : pool) {
        if (static_cast<int>(offers.size()) >= DAILY_SHOP_MAX) break;
        const RewardType type = row->reward_type;
        const bool limited = type == RewardType::COIN || type == RewardType::JEWEL || type == RewardType::CARD_3;
        if (limited) {
            // Skipping costs no slot, so the draw moves on through the pool; the day has fewer
            // than DAILY_SHOP_MAX offers only when the pool runs out.
            if (std::find(onePerDay.begin(), onePerDay.end(), type) != onePerDay.end()) continue;
            onePerDay.push_back(type);
        }
        DailyShopData offer(*row);
        offer.count = engine::Random::Range(row->reward_min, row->reward_max);
        if (type == RewardType::CARD_3 || type == RewardType::CARD_4) {
            const HeroMetaData* hero = GetRandomHero(type == RewardType::CARD_3 ? 3 : 4);
            // Key 0 marks a card offer for which the design data has no hero of that grade; the
            // offer still takes its slot.
            offer.key = hero != nullptr ? hero->id : 0;
        }
        offers.push_back(std::move(offer));
    }
    std::stable_sort(offers.begin(), offers.end(),
                     [](const DailyShopData& a, const DailyShopData& b) { return a.id < b.id; });
    return offers;
}

std::vector<DailyMissionData> DataManager::CreateDailyMissonDatas() const {
    std::vector<const DailyMissionMetaData*> rows;
    for (const DailyMissionMetaData& row : player::Tables().DailyMissions()) rows.push_back(&row);
    ListUtil::Shuffle(rows);

    int maxGrade = 0;
    for (const DailyMissionMetaData* row : rows) maxGrade = std::max(maxGrade, row->grade);

    std::vector<DailyMissionData> missions;
    std::vector<MissionType> used;
    for (int grade = 1; grade <= maxGrade; ++grade) {
        // The rows are already shuffled, so the first match is a random one. A type taken by grade
        // 1 is closed to all higher grades.
        auto it = std::find_if(rows.begin(), rows.end(), [&](const DailyMissionMetaData* row) {
            return row->grade == grade && std::find(used.begin(), used.end(), row->type) == used.end();
        });
        if (it == rows.end()) {
            // The design data should always leave a fresh type for every grade; the day goes on without one.
            Debug::LogWarningFormat("CreateDailyMissonDatas: no mission of grade {0} with an unused type", grade);
            continue;
        }
        used.push_back((*it)->type);
        missions.emplace_back(**it);
    }
    return missions;
}

std::vector<TimeRewardData> DataManager::CreateTimeRewardDatas() const {
    std::vector<TimeRewardData> list;
    for (const TimeRewardMetaData& row : player::Tables().TimeRewards()) list.emplace_back(row);
    return list;
}

void DataManager::UpdateRestTime() {
    // A zero lstRestT means no absence is waiting to be credited.
    if (!isDataLoaded || user.lstRestT == 0) return;
    if (user.rwdRestT >= REST_TIME_MAX) return;  // full: the pending return stays for later
    const int64_t now = PlayerClock::NowSeconds();
    // A device clock set backwards would otherwise take credited time away.
    const int64_t away = std::max<int64_t>(0, now - user.lstRestT);
    // Cleared before the save, so a second call cannot credit the same absence again.
    user.lstRestT = 0;
    const int64_t total = user.rwdRestT + away;
    // With 250000 seconds stored and 20000 away, the total of 270000 is cut to 259200.
    user.rwdRestT = total >= REST_TIME_MAX ? REST_TIME_MAX : total;
    SaveData(DataType::User, true);
    PlayerHooks::Get().RefreshGameUI();
}
