// The whole design-data document: nineteen tables, each an array of records in document order.
#pragma once

#include <string_view>
#include <vector>

#include "base/JsonFwd.h"
#include "design/MetaData.h"

struct ServerSpecData {
    std::vector<HeroMetaData> Hero;
    std::vector<HeroSkillMetaData> HeroSkill;
    std::vector<SoldierMetaData> Soldier;
    std::vector<MonsterMetaData> Monster;
    std::vector<UpgradeMetaData> Upgrade;
    std::vector<RecordMetaData> Record;
    std::vector<RecordRewardMetaData> RecordReward;
    std::vector<ChestMetaData> Chest;
    std::vector<ChestRewardMetaData> ChestReward;
    std::vector<TimeRewardMetaData> TimeReward;
    std::vector<LevelRewardMetaData> LevelReward;
    std::vector<DailyMissionMetaData> DailyMission;
    std::vector<ShopMetaData> Shop;
    std::vector<DailyShopMetaData> DailyShop;
    std::vector<NoticeMetaData> Notice;
    std::vector<LanguageMetaData> Language;
    std::vector<EpisodeMetaData> Episode;
    std::vector<LevelMetaData> Level;
    std::vector<ConfigData> Config;

    template <class V>
    void Reflect(V& v) {
        v.Field("Hero", Hero);
        v.Field("HeroSkill", HeroSkill);
        v.Field("Soldier", Soldier);
        v.Field("Monster", Monster);
        v.Field("Upgrade", Upgrade);
        v.Field("Record", Record);
        v.Field("RecordReward", RecordReward);
        v.Field("Chest", Chest);
        v.Field("ChestReward", ChestReward);
        v.Field("TimeReward", TimeReward);
        v.Field("LevelReward", LevelReward);
        v.Field("DailyMission", DailyMission);
        v.Field("Shop", Shop);
        v.Field("DailyShop", DailyShop);
        v.Field("Notice", Notice);
        v.Field("Language", Language);
        v.Field("Episode", Episode);
        v.Field("Level", Level);
        v.Field("Config", Config);
    }

    /// Parses a whole document. On failure `out` is untouched and every problem is listed, each
    /// with its table, row index, the row's id when it has one, and field: "Hero[3] (id 10004).atk".
    static bool FromJson(std::string_view text, ServerSpecData& out, base::JsonErrors* errors = nullptr);
    /// The same from an already parsed value.
    static bool FromJsonValue(const base::JsonView& doc, ServerSpecData& out, base::JsonErrors* errors = nullptr);
};
