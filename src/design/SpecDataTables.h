// The parsed design data and its lookups by id. SpecDataManager is the scene-wide holder of one
// of these; the class itself needs no engine, so tools and tests use it directly.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/JsonFwd.h"
#include "design/ServerSpecData.h"

class SpecDataTables {
public:
    virtual ~SpecDataTables() = default;

    // ---- document
    /// The design-data version the server announced at this start (0 before its answer).
    int SpecVersion() const { return specVersion_; }
    void SetSpecVersion(int version) { specVersion_ = version; }
    /// False until the first SetServerSpecData.
    bool IsDataLoaded() const { return data_ != nullptr; }
    /// Replaces the held document. Records returned earlier stay valid while someone holds Document().
    void SetServerSpecData(ServerSpecData data);
    /// Parses `text` and, only when the whole document reads, replaces the held one; otherwise the
    /// held document (or its absence) is kept and every problem is logged and listed in `errors`.
    bool SetServerSpecDataFromJson(std::string_view text, base::JsonErrors* errors = nullptr);
    /// A downloaded or cached document: as SetServerSpecDataFromJson, and also refused (logged,
    /// listed, nothing replaced) when it lacks a table the game cannot run without, such as `{}`
    /// or a server's error object.
    bool AcceptDocumentJson(std::string_view text, base::JsonErrors* errors = nullptr);
    /// The tables the game cannot run without that `data` leaves empty, by their names.
    static std::vector<std::string> MissingTables(const ServerSpecData& data);
    /// The held document, shared so that a holder may keep its records alive; null before loading.
    std::shared_ptr<const ServerSpecData> Document() const { return data_; }

    // ---- whole tables, in document order (empty before loading)
    const std::vector<HeroMetaData>& Heros() const;
    const std::vector<SoldierMetaData>& Soldiers() const;
    const std::vector<UpgradeMetaData>& Upgrades() const;
    const std::vector<LevelRewardMetaData>& PointRewards() const;
    const std::vector<DailyShopMetaData>& DailyShops() const;
    const std::vector<DailyMissionMetaData>& DailyMissions() const;
    const std::vector<NoticeMetaData>& Notices() const;
    const std::vector<TimeRewardMetaData>& TimeRewards() const;
    const std::vector<RecordMetaData>& Records() const;
    const std::vector<EpisodeMetaData>& Episodes() const;
    const std::vector<LevelMetaData>& Levels() const;
    const std::vector<ShopMetaData>& Shop() const;

    // ---- single lookups: the first row in document order whose key matches, or null.
    // The pointer lives as long as the document (see Document()).
    const HeroMetaData* GetHeroMeta(int id) const;
    const HeroSkillMetaData* GetHeroSkillMeta(int heroId) const;  // by hero_id
    const MonsterMetaData* GetMonsterMeta(int id) const;
    const UpgradeMetaData* GetUpgradeMeta(int id) const;
    const ChestMetaData* GetChestMeta(int id) const;
    const ShopMetaData* GetShopMetaData(int id) const;
    const DailyShopMetaData* GetDailyShopMetaData(int id) const;
    const LevelRewardMetaData* GetLevelRewardMetaData(int id) const;
    const LanguageMetaData* GetLanguageData(int id) const;
    const DailyMissionMetaData* GetDailyMissionMeta(int id) const;
    const TimeRewardMetaData* GetTimeRewardMeta(int id) const;
    const RecordMetaData* GetRecordMetaData(int id) const;
    const RecordRewardMetaData* GetRecordRewardMetaData(int recordId, int seq) const;
    const EpisodeMetaData* GetEpisodeMetaData(int id) const;
    const SoldierMetaData* GetSoldierMetaData(int id) const;

    // ---- multi lookups: every matching row in document order (possibly none)
    std::vector<const ChestRewardMetaData*> GetChestRewardMetas(int chestId) const;
    std::vector<const LevelMetaData*> GetEpisodeLevelMetaDatas(int episodeId, int level) const;

    /// The value of the first Config row with this id; 0 when there is none.
    float GetConfigValue(ConfigType type) const;

private:
    std::shared_ptr<const ServerSpecData> data_;  // null = no document yet
    int specVersion_ = 0;
};
