// The economy and battle numbers of DataManager. Every formula is in 32-bit floats where a float
// takes part and converts toward zero to 64 bits (T below), exactly as the rules fix them; the
// order of the operations matters (the half-price buff halves before the power of two).

#include <algorithm>
#include <cmath>

#include "base/Debug.h"
#include "core/ListUtil.h"
#include "engine/platform/Random.h"
#include "player/DataManager.h"
#include "player/SpecLink.h"

namespace {

// Computes prices, rewards, battle values and level mapping from the design config, the user's
// counters, the upgrades and the buff timers. Nothing here changes a record or a balance, so
// callers charge or credit the result themselves. The monster and level-clear rewards draw a
// random factor on each call, so an amount that is both shown and paid must come from a single
// call. GetUpgradeValue feeds the fence and soldier rates, and GetDataLevel feeds the boss check.
int64_t T(float x) { return static_cast<int64_t>(x); }

float Config(ConfigType type) { return player::Tables().GetConfigValue(type); }

}  // namespace

// Divisor for GetDifficulty and wrap length for GetDataLevel; both must handle the 0 returned
// without episodes.
int DataManager::MaxEpisodeLevel() {
    int maxLevel = 0;
    for (const EpisodeMetaData& episode : player::Tables().Episodes()) maxLevel = std::max(maxLevel, episode.max_lv);
    return maxLevel;
}

int64_t DataManager::GetSpawnPrice(int grade) const {
    // The price stops rising with user.spawn once it reaches MAX_SPAWN_VALUE.
    const float s = std::min(Config(ConfigType::MAX_SPAWN_VALUE), static_cast<float>(user.spawn));
    const int64_t inner = T(Config(ConfigType::SPAWN_PRICE_RATE) * s * 10.0f) + 10;
    int64_t base = T((Config(ConfigType::SPAWN_UP_PRICE_RATE) * static_cast<float>(grade) + 1.0f) *
                     static_cast<float>(inner));
    // Integer halving drops the odd coin before the doubling: a base of 25 at grade 1 costs 12 * 2
    // = 24, not 25.
    if (IsHalfSolderPrice()) base = base / 2;
    return base * T(std::pow(2.0f, static_cast<float>(grade)));
}

int64_t DataManager::GetMonsterReward() const {
    const float k = std::min(Config(ConfigType::MAX_MONSTER_SKILL), static_cast<float>(user.kill));
    // With no kills the bracket is 100, so the reward lies between about 90 and 120.
    return T(engine::Random::Range(0.9f, 1.2f) * (Config(ConfigType::MONSTER_REWARD_RATE) * (k / 100.0f) + 100.0f));
}

int64_t DataManager::GetLevelClearCoinReward(int level) const {
    // The product is an integer in the rules; 64 bits keep it defined for any level.
    const int64_t steps = static_cast<int64_t>(level) * (static_cast<int64_t>(level) + 1);
    return T(engine::Random::Range(0.9f, 1.2f) *
             (Config(ConfigType::LEVEL_CLEAR_REWARD_RATE) * static_cast<float>(steps) + 1000.0f));
}

int64_t DataManager::GetLevelClearJewelReward(int level) const {
    // Level 10 gives 2 + 5 = 7; the cap of 90 is reached at level 425.
    const float factor = std::min(90.0f, static_cast<float>(level) / 10.0f * 2.0f + 5.0f);
    return T(factor * engine::Random::Range(0.9f, 1.2f));
}

int DataManager::GetDifficulty() const {
    const int maxLevel = MaxEpisodeLevel();
    if (maxLevel <= 0) return 1;  // no episodes: nothing to divide by
    // Rounding up keeps a full pass on one difficulty: with a longest max_lv of 50, elv 1 to 50
    // give 1 and elv 51 gives 2.
    return static_cast<int>(std::ceil(static_cast<float>(user.elv) / static_cast<float>(maxLevel)));
}

int64_t DataManager::GetMonsterAtk(const MonsterData& data) const { return data.Atk() * GetDifficulty(); }
int64_t DataManager::GetMonsterDef(const MonsterData& data) const { return data.Def() * GetDifficulty(); }
int64_t DataManager::GetMonsterHp(const MonsterData& data) const { return data.Hp() * GetDifficulty(); }

// The buff is applied on reading and never stored in the hero, so the value drops back as soon as
// doubleAtk runs out.
int64_t DataManager::GetHeroAtk(const HeroData& hero) const { return IsDoublePower() ? hero.Atk() * 2 : hero.Atk(); }

int64_t DataManager::GetSoldierAtk(const SoldierMetaData& meta) const {
    return IsDoublePower() ? meta.atk * 2 : meta.atk;
}

// A missing upgrade counts as 0, which leaves the fence getters at their base values.
float DataManager::GetUpgradeValue(int id) const {
    for (const UpgradeData& upgrade : upgrades) {
        if (upgrade.id == id) return upgrade.Value();
    }
    return 0.0f;
}

namespace {
float Value(const DataManager& dm, UpgradeID id) { return dm.GetUpgradeValue(static_cast<int>(id)); }
}  // namespace

int64_t DataManager::GetFenceHp() const { return T(Value(*this, UpgradeID::FENCE_HP_UP_COIN) * 1000.0f) + 1000; }
int64_t DataManager::GetFenceAtk() const { return T(Value(*this, UpgradeID::FENCE_ATK_UP_COIN) * 1000.0f) + 1000; }
// Truncated before the base is added: a value of 0.5 gives 2 + 8 = 10.
int64_t DataManager::GetFenceRange() const { return T(Value(*this, UpgradeID::FENCE_RANGE_UP_COIN) * 5.0f) + 8; }

// The coin and jewel upgrades are separate records whose values add up; the two rates below work
// the same way.
float DataManager::GetSoldierMergePlusRate() const {
    return Value(*this, UpgradeID::SOLDIER_MERGE_PLUS_1_COIN) + Value(*this, UpgradeID::SOLDIER_MERGE_PLUS_1_JEWEL);
}
float DataManager::GetSoldierCreatePlusRate() const {
    return Value(*this, UpgradeID::SOLDIER_CREATE_PLUS_1_COIN) + Value(*this, UpgradeID::SOLDIER_CREATE_PLUS_1_JEWEL);
}
float DataManager::GetEliteSoldierChangeRate() const {
    return Value(*this, UpgradeID::ELITE_SOLDIER_RATE_COIN) + Value(*this, UpgradeID::ELITE_SOLDIER_RATE_JEWEL);
}

int DataManager::GetDataLevel(int episodeId, int level) const {
    const SpecDataTables& tables = player::Tables();
    const int maxLevel = MaxEpisodeLevel();
    if (maxLevel != 0 && level > maxLevel) {
        level = level % maxLevel;
        // With a maximum of 50, level 51 becomes 1, but level 100 leaves remainder 0 and must
        // become 50.
        if (level == 0) level = maxLevel;
    }
    const EpisodeMetaData* episode = tables.GetEpisodeMetaData(episodeId);
    if (episode == nullptr) {
        Debug::LogErrorFormat("GetDataLevel: Episode {0} is not in the design data", episodeId);
        return level;
    }
    // Position inside the episode, counted from 1: level 11 of an episode starting at 11 is 1.
    const int d = level - episode->s_lv + 1;
    int lastDataLevel = 0;
    for (const LevelMetaData& row : tables.Levels()) {
        if (row.e_id == episodeId) lastDataLevel = std::max(lastDataLevel, row.level);
    }
    if (d <= lastDataLevel) return d;
    const int r = episode->repeat_s_lv;
    const int c = lastDataLevel - r + 1;
    // Also keeps the modulo below from dividing by zero.
    if (c <= 0) {
        Debug::LogErrorFormat("GetDataLevel: Episode {0} repeats from {1}, past its last data level {2}", episodeId, r,
                              lastDataLevel);
        return lastDataLevel;
    }
    // Cycles through data levels r to lastDataLevel. With r = 6 and a last level of 10, c is 5, so
    // d = 11 gives 6 and d = 15 gives 10. The phase counts from d = 1, so with r = 4 the cycle has
    // 7 levels and d = 11 gives 7, not 4.
    return r + (d - 1) % c;
}

bool DataManager::IsBossLevel(int episodeId, int level) const {
    const SpecDataTables& tables = player::Tables();
    // Takes the endless level number and maps it here; passing an already mapped level would map
    // it twice. One boss among the level's rows is enough.
    for (const LevelMetaData* row : tables.GetEpisodeLevelMetaDatas(episodeId, GetDataLevel(episodeId, level))) {
        const MonsterMetaData* monster = tables.GetMonsterMeta(row->m_id);
        if (monster != nullptr && monster->type == MonsterType::BOSS) return true;
    }
    return false;
}

int64_t DataManager::GetTotalBp() const {
    int64_t total = 0;
    for (const HeroData& hero : heroes) {
        // The list also holds heroes the player doesn't own, which must not count.
        if (hero.have) total += hero.Bp();
    }
    return total;
}

const HeroMetaData* DataManager::GetRandomHero(int grade) const {
    std::vector<const HeroMetaData*> candidates;
    for (const HeroMetaData& hero : player::Tables().Heros()) {
        if (hero.grade == grade) candidates.push_back(&hero);
    }
    // The grade may have no hero, and front() on an empty vector is undefined.
    if (candidates.empty()) return nullptr;
    ListUtil::Shuffle(candidates);
    return candidates.front();
}

// ---- hero progression prices ----------------------------------------------------------------------

int DataManager::GetNeedCardCount(const HeroData& hero) const {
    // An unowned hero needs 15 cards whatever its pow; an owned one at pow 2 needs 150.
    return hero.have ? hero.pow * 50 + 50 : NEED_CARDS_TO_OBTAIN;
}

int DataManager::GetHeroMaxLevel(const HeroData& hero) const { return hero.pow * 30 + 30; }

int64_t DataManager::GetHeroLevelUpPrice(const HeroData& hero) const {
    // 5096, not 4096: the grade-5 factor as the game has always charged it.
    const int64_t k = hero.Grade() == 5 ? 5096 : hero.Grade() == 4 ? 2048 : 1024;
    // The cast comes first so that the whole product is 64-bit. A grade-3 hero at lv 10 and pow 1
    // costs 10 * 11 * 1024 * 2 = 225280.
    return static_cast<int64_t>(hero.lv) * (hero.lv + 1) * k * (hero.pow + 1);
}

int64_t DataManager::GetHeroTierUpPrice(const HeroData& hero) const {
    const int64_t k = hero.Grade() == 5 ? 4000 : hero.Grade() == 4 ? 2000 : 1000;
    // Grows by k per pow: a grade-4 hero at pow 2 costs 6000.
    return k + k * hero.pow;
}

int64_t DataManager::GetHeroSkillUpPrice(const HeroData& hero) const {
    const HeroSkillMetaData* skill = hero.SkillSpec();
    if (skill == nullptr) return 0;
    // One of two consecutive numbers is even, so the halving is exact: skillLv 4 costs 10 times
    // price_lv.
    return skill->price_lv * (static_cast<int64_t>(hero.skillLv) * (hero.skillLv + 1) / 2);
}
