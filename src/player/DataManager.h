// The owner of the player's records while the game runs, the only writer of the coin and jewel
// balances, and the numbers that depend on the player's progress (prices, rewards, battle
// values). The daily renewals are in DataManagerDaily.cpp, the formulas in DataManagerNumbers.cpp.
//
// Other code reads and changes the records in place and then saves the kinds it touched:
//
//   auto* dm = DataManager::Instance();
//   if (dm->Coin() < price) { /* show "not enough" */ return; }
//   dm->UseCoin(price, CurrencyLocation::UPGRADE);
//   dm->GetUpgrade(id)->lv += 1;
//   dm->SaveData(DataType::User | DataType::Upgrade, false);
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/Pref.h"
#include "core/SceneSingleton.h"
#include "design/LanguageTexts.h"
#include "design/MetaData.h"
#include "player/DailyMissionData.h"
#include "player/DailyShopData.h"
#include "player/HeroData.h"
#include "player/LevelRewardData.h"
#include "player/LobbyUserData.h"
#include "player/MonsterData.h"
#include "player/PlayerEnums.h"
#include "player/PurchaseRecord.h"
#include "player/RecordData.h"
#include "player/SoldierInfoData.h"
#include "player/TimeData.h"
#include "player/TimeRewardData.h"
#include "player/UpgradeData.h"
#include "player/UserData.h"

class DataManager : public SceneSingleton<DataManager> {
public:
    static constexpr std::string_view TypeName = "DataManager";
    static constexpr int DAILY_SHOP_MAX = 12;            // offers per day
    static constexpr int64_t REST_TIME_MAX = 259200;     // three days of away time, in seconds
    static constexpr int NEED_CARDS_TO_OBTAIN = 15;      // cards that make an unowned hero
    static constexpr int DUPLICATE_HERO_CARDS = 5;       // cards an owned hero drawn again gives

    // ---- the records (read and changed in place; save the kinds you change)
    /// False until the player data has been set from the server or created.
    bool IsDataLoaded() const { return isDataLoaded; }
    /// Marks the records complete (the lobby answer's taker calls it last).
    void SetDataLoaded() { isDataLoaded = true; }

    ::UserData& UserData() { return user; }
    const ::UserData& UserData() const { return user; }
    ::TimeData& TimeData() { return time; }
    const ::TimeData& TimeData() const { return time; }
    std::vector<HeroData>& Heroes() { return heroes; }
    const std::vector<HeroData>& Heroes() const { return heroes; }
    SoldierInfoData& SoldierInfo() { return soldierInfo; }
    const SoldierInfoData& SoldierInfo() const { return soldierInfo; }
    std::vector<UpgradeData>& Upgrades() { return upgrades; }
    const std::vector<UpgradeData>& Upgrades() const { return upgrades; }
    std::vector<RecordData>& Records() { return records; }
    const std::vector<RecordData>& Records() const { return records; }
    std::vector<LevelRewardData>& LevelRewards() { return levelRewards; }
    const std::vector<LevelRewardData>& LevelRewards() const { return levelRewards; }
    std::vector<TimeRewardData>& TimeRewards() { return timeRewards; }
    const std::vector<TimeRewardData>& TimeRewards() const { return timeRewards; }
    std::vector<DailyMissionData>& DailyMissions() { return dailyMissions; }
    const std::vector<DailyMissionData>& DailyMissions() const { return dailyMissions; }
    std::vector<DailyShopData>& DailyShops() { return dailyShops; }
    const std::vector<DailyShopData>& DailyShops() const { return dailyShops; }
    std::vector<PurchaseRecord>& PurchaseRecords() { return purchaseRecords; }
    const std::vector<PurchaseRecord>& PurchaseRecords() const { return purchaseRecords; }

    /// The entry with this id, or null. Transient: the lists may be replaced.
    HeroData* GetHero(int id);
    UpgradeData* GetUpgrade(int id);
    RecordData* GetRecord(RecordType type);

    // ---- new player and saving
    /// Builds a new player's records for the server-assigned id (daily lists drawn, balances 0).
    void CreateAllData(int32_t uid);
    /// Takes the live balances from the user record (after it was set or created).
    void TakeBalancesFromUser();
    /// Writes the named kinds (0 = all) to the preference store in table order and, when
    /// `saveToServer` and the server client is ready, sends them in one request. Asked to send
    /// while the device is offline it saves nothing, shows the network message and goes back to
    /// the first scene on confirm.
    void SaveData(DataType type, bool saveToServer);
    /// The JSON of one kind as SaveData stores it (a single flag; DataKinds() has the rows).
    std::string KindToJson(DataType kind) const;
    /// The preference key of one kind (a single flag).
    static Pref KindKey(DataType kind);
    /// The kinds in save order.
    static const std::vector<DataType>& SaveOrder();

    // ---- taking the lobby answer (DataManagerSync.cpp)
    /// Takes the player data of the lobby answer, repairs it against the design data and saves
    /// what it had to add; an answer without a user record (or none) makes a new player for
    /// `uid` and saves everything to the server. Ends with IsDataLoaded.
    void SetServerData(const std::optional<LobbyUserData>& data, int32_t uid);
    /// Each takes one kind of the answer (absent: the kind's defaults, saved to the server).
    void SetUserData(const std::optional<::UserData>& data, int32_t uid);
    void SetTimeData(const std::optional<::TimeData>& data);
    void SetHeroData(const std::optional<std::vector<HeroData>>& data);
    void SetSoldierInfoData(const std::optional<SoldierInfoData>& data);
    void SetUpgradeData(const std::optional<std::vector<UpgradeData>>& data);
    void SetRecordData(const std::optional<std::vector<RecordData>>& data);
    void SetLevelRewardData(const std::optional<std::vector<LevelRewardData>>& data);
    void SetTimeRewardData(const std::optional<std::vector<TimeRewardData>>& data);
    void SetDailyMissionDatas(const std::optional<std::vector<DailyMissionData>>& data);
    void SetDailyShopDatas(const std::optional<std::vector<DailyShopData>>& data);
    void SetPurchaseRecordDatas(const std::optional<std::vector<PurchaseRecord>>& data);

    // ---- currency (no balance check, no save: callers check the price and save)
    int64_t Coin() const { return coin; }
    int64_t Jewel() const { return jewel; }
    void AddCoin(int64_t amount, CurrencyLocation loc);
    void UseCoin(int64_t amount, CurrencyLocation loc);
    void AddJewel(int64_t amount, CurrencyLocation loc);
    void UseJewel(int64_t amount, CurrencyLocation loc);
    /// Told of every coin change with its reason, gains positive and spending negative (the run
    /// report's ledger); unset by default.
    static inline std::function<void(int64_t delta, CurrencyLocation loc)> coinObserver;

    // ---- soldiers
    /// Queues `count` soldiers of level `id` for the board; no save.
    void AddSoilder(int id, int count);

    // ---- timed buffs
    bool IsDoublePower() const { return time.doubleAtk > 0; }
    bool IsDoubleMonsterCoin() const { return time.doubleCoin > 0; }
    bool IsHalfSolderPrice() const { return time.halfSoldier > 0; }

    // ---- cash purchases (dates are PlayerClock short dates)
    void AddPurchaseRecord(PurchaseProductID id);
    bool HasPurchaseRecord(PurchaseProductID id) const;
    int GetPurchaseCount(PurchaseProductID id) const;
    /// The last record of the product was made in the current year and month.
    bool HasPurchaseRecordThisMonth(PurchaseProductID id) const;
    /// The last record of the product was made today.
    bool HasPurchaseRecordToday(PurchaseProductID id) const;

    // ---- economy and battle numbers (read only; 32-bit floats, truncated toward zero)
    int64_t GetSpawnPrice(int grade) const;
    int64_t GetMonsterReward() const;
    int64_t GetLevelClearCoinReward(int level) const;
    int64_t GetLevelClearJewelReward(int level) const;
    int GetDifficulty() const;
    int64_t GetMonsterAtk(const MonsterData& data) const;
    int64_t GetMonsterDef(const MonsterData& data) const;
    int64_t GetMonsterHp(const MonsterData& data) const;
    int64_t GetHeroAtk(const HeroData& hero) const;
    int64_t GetHeroDef(const HeroData& hero) const { return hero.Def(); }
    int64_t GetHeroHp(const HeroData& hero) const { return hero.Hp(); }
    int64_t GetSoldierAtk(const SoldierMetaData& meta) const;
    /// Value of the player's upgrade with this id; 0 when there is none.
    float GetUpgradeValue(int id) const;
    int64_t GetFenceHp() const;
    int64_t GetFenceAtk() const;
    int64_t GetFenceRange() const;
    int64_t GetFenceAtkSpeed() const { return 2; }
    float GetSoldierMergePlusRate() const;
    float GetEliteSoldierChangeRate() const;
    float GetSoldierCreatePlusRate() const;
    float GetFreeSoldierTime() const { return 10; }
    /// Maps the endless level number to a data level of the episode.
    int GetDataLevel(int episodeId, int level) const;
    bool IsBossLevel(int episodeId, int level) const;
    int64_t GetTotalBp() const;
    Language GetLanguage();
    /// A uniformly drawn design hero of the grade, or null when there is none.
    const HeroMetaData* GetRandomHero(int grade) const;

    // ---- hero progression prices
    int GetNeedCardCount(const HeroData& hero) const;
    int GetHeroMaxLevel(const HeroData& hero) const;
    int64_t GetHeroLevelUpPrice(const HeroData& hero) const;
    int64_t GetHeroTierUpPrice(const HeroData& hero) const;
    /// price_lv × (skillLv × (skillLv + 1) / 2); 0 without a skill row.
    int64_t GetHeroSkillUpPrice(const HeroData& hero) const;

    // ---- daily cycle (none saves; the day change saves what it renewed)
    void RefreshDailyShop();
    void RefreshDailyMission();
    void RefreshTimeReward();
    std::vector<DailyShopData> CreateDailyShopDatas() const;
    std::vector<DailyMissionData> CreateDailyMissonDatas() const;
    std::vector<TimeRewardData> CreateTimeRewardDatas() const;
    /// Credits the time spent in the background (capped at three days) and saves the user.
    void UpdateRestTime();

private:
    /// Largest max_lv over the episodes (0 without episodes).
    static int MaxEpisodeLevel();
    /// The user's pre-save refresh: version, balances, battle power.
    void PrepareUserForSave();
    void OnServerSaveResult(int state, int code);
    /// The message popup whose confirm goes back to the first scene.
    static void ShowRestartMessage(LanguageID text);

    bool isDataLoaded = false;
    ::UserData user;
    ::TimeData time;
    std::vector<HeroData> heroes;
    SoldierInfoData soldierInfo;
    std::vector<UpgradeData> upgrades;
    std::vector<RecordData> records;
    std::vector<LevelRewardData> levelRewards;
    std::vector<TimeRewardData> timeRewards;
    std::vector<DailyMissionData> dailyMissions;
    std::vector<DailyShopData> dailyShops;
    std::vector<PurchaseRecord> purchaseRecords;
    int64_t coin = 0;   // live balance; authoritative between saves
    int64_t jewel = 0;  // live balance
    int language = 0;   // Language; 0 until first asked
};
