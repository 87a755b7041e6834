/*
 * Keeps one parsed design document behind a shared pointer to const and answers queries by
 * scanning its tables from the front. Both JSON entry points parse into a local value and pass it
 * to SetServerSpecData only when they accept the text, so a refused text leaves the held document
 * alone. Lookups return pointers into that document, not copies, and before anything is loaded
 * they give null, an empty list or zero.
 */
#include "design/SpecDataTables.h"

#include <algorithm>

#include "base/Debug.h"
#include "base/Json.h"

namespace {

// A function-local static, so a table reference returned before loading stays valid. It never
// fills later: callers must ask for the table again once a document has arrived.
const ServerSpecData& Empty() {
    static const ServerSpecData empty;
    return empty;
}

// `rows` must outlive the result, because the pointer goes into the vector itself; a temporary
// vector would leave it dangling.
template <class T, class Pred>
const T* FindFirst(const std::vector<T>& rows, Pred pred) {
    auto it = std::find_if(rows.begin(), rows.end(), pred);
    return it == rows.end() ? nullptr : &*it;
}

template <class T, class Pred>
std::vector<const T*> FindAll(const std::vector<T>& rows, Pred pred) {
    std::vector<const T*> out;
    // The loop variable must stay a reference: with a copy, the stored address would be that of a
    // local.
    for (const auto& row : rows) {
        if (pred(row)) out.push_back(&row);
    }
    return out;
}

template <class T>
const T* FindById(const std::vector<T>& rows, int id) {
    return FindFirst(rows, [id](const T& row) { return row.id == id; });
}

}  // namespace

void SpecDataTables::SetServerSpecData(ServerSpecData data) {
    // A new object is made instead of assigning into the old one, so holders of Document() keep
    // reading an unchanged snapshot. Without such a holder the old rows are freed here.
    data_ = std::make_shared<const ServerSpecData>(std::move(data));
}

bool SpecDataTables::SetServerSpecDataFromJson(std::string_view text, base::JsonErrors* errors) {
    ServerSpecData parsed;
    // Collected locally so that the log counts the problems of this call alone; `errors` may
    // already have entries and is only appended to.
    base::JsonErrors found;
    if (!ServerSpecData::FromJson(text, parsed, &found)) {
        Debug::LogErrorFormat("design data does not read ({0} problems); first: {1}", found.size(),
                              found.empty() ? std::string() : found.front().ToString());
        if (errors) errors->insert(errors->end(), found.begin(), found.end());
        return false;
    }
    SetServerSpecData(std::move(parsed));
    return true;
}

std::vector<std::string> SpecDataTables::MissingTables(const ServerSpecData& data) {
    std::vector<std::string> missing;
    // Only emptiness is tested, so a table with a single row passes.
    auto need = [&](const char* name, bool empty) {
        if (empty) missing.emplace_back(name);
    };
    need("Hero", data.Hero.empty());
    need("Soldier", data.Soldier.empty());
    need("Monster", data.Monster.empty());
    need("Level", data.Level.empty());
    need("Upgrade", data.Upgrade.empty());
    need("Config", data.Config.empty());
    return missing;
}

bool SpecDataTables::AcceptDocumentJson(std::string_view text, base::JsonErrors* errors) {
    ServerSpecData parsed;
    base::JsonErrors found;
    // Tables are checked only after a successful read, since a failed one could leave them empty
    // and add misleading entries. A document that reads but has only Hero and Level rows adds
    // four: Soldier, Monster, Upgrade and Config.
    if (ServerSpecData::FromJson(text, parsed, &found)) {
        for (const std::string& table : MissingTables(parsed)) found.push_back({table, "the table is missing or empty"});
    }
    if (!found.empty()) {
        Debug::LogErrorFormat("design data is refused ({0} problems); first: {1}", found.size(),
                              found.front().ToString());
        if (errors) errors->insert(errors->end(), found.begin(), found.end());
        return false;
    }
    SetServerSpecData(std::move(parsed));
    return true;
}

// Both branches of the conditional are const lvalues of one type, so the member is returned by
// reference and no document is copied.
#define TABLE(Name, Member) \
    const decltype(ServerSpecData::Member)& SpecDataTables::Name() const { return (data_ ? *data_ : Empty()).Member; }
TABLE(Heros, Hero)
TABLE(Soldiers, Soldier)
TABLE(Upgrades, Upgrade)
TABLE(PointRewards, LevelReward)
TABLE(DailyShops, DailyShop)
TABLE(DailyMissions, DailyMission)
TABLE(Notices, Notice)
TABLE(TimeRewards, TimeReward)
TABLE(Records, Record)
TABLE(Episodes, Episode)
TABLE(Levels, Level)
TABLE(Shop, Shop)
#undef TABLE

#define BY_ID(Type, Name, Member) \
    const Type* SpecDataTables::Name(int id) const { return data_ ? FindById(data_->Member, id) : nullptr; }
BY_ID(HeroMetaData, GetHeroMeta, Hero)
BY_ID(MonsterMetaData, GetMonsterMeta, Monster)
BY_ID(UpgradeMetaData, GetUpgradeMeta, Upgrade)
BY_ID(ChestMetaData, GetChestMeta, Chest)
BY_ID(ShopMetaData, GetShopMetaData, Shop)
BY_ID(DailyShopMetaData, GetDailyShopMetaData, DailyShop)
BY_ID(LevelRewardMetaData, GetLevelRewardMetaData, LevelReward)
BY_ID(LanguageMetaData, GetLanguageData, Language)
BY_ID(DailyMissionMetaData, GetDailyMissionMeta, DailyMission)
BY_ID(TimeRewardMetaData, GetTimeRewardMeta, TimeReward)
BY_ID(RecordMetaData, GetRecordMetaData, Record)
BY_ID(EpisodeMetaData, GetEpisodeMetaData, Episode)
BY_ID(SoldierMetaData, GetSoldierMetaData, Soldier)
#undef BY_ID

const HeroSkillMetaData* SpecDataTables::GetHeroSkillMeta(int heroId) const {
    if (!data_) return nullptr;
    return FindFirst(data_->HeroSkill, [heroId](const HeroSkillMetaData& s) { return s.hero_id == heroId; });
}

const RecordRewardMetaData* SpecDataTables::GetRecordRewardMetaData(int recordId, int seq) const {
    if (!data_) return nullptr;
    return FindFirst(data_->RecordReward,
                     [&](const RecordRewardMetaData& r) { return r.record_id == recordId && r.seq == seq; });
}

std::vector<const ChestRewardMetaData*> SpecDataTables::GetChestRewardMetas(int chestId) const {
    if (!data_) return {};
    // The caller owns the returned vector, but its pointers go into the held document and end with
    // it.
    return FindAll(data_->ChestReward, [chestId](const ChestRewardMetaData& r) { return r.chest_id == chestId; });
}

std::vector<const LevelMetaData*> SpecDataTables::GetEpisodeLevelMetaDatas(int episodeId, int level) const {
    if (!data_) return {};
    return FindAll(data_->Level,
                   [&](const LevelMetaData& r) { return r.e_id == episodeId && r.level == level; });
}

float SpecDataTables::GetConfigValue(ConfigType type) const {
    if (!data_) return 0.0f;
    // The enum's number is the row id, so renumbering ConfigType without the data changes which
    // row is read. Callers cannot tell a stored 0 from a missing row.
    const ConfigData* row = FindById(data_->Config, static_cast<int>(type));
    return row ? row->value : 0.0f;
}
