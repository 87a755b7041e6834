// The records of the design-data document, one struct per table row, each listing its JSON
// members once through Reflect. Records are read-only once the document is set.
#pragma once

#include <cstdint>
#include <string>

#include "design/DesignEnums.h"

// ---- base records ---------------------------------------------------------------------------------

struct GameMetaData {
    int32_t id = 0;

    template <class V>
    void Reflect(V& v) {
        v.Field("id", id);
    }
};

/// A record with a name and a description in each of the five languages.
struct LocalizedMetaData : GameMetaData {
    std::string name_kr, name_en, name_jp, name_tc, name_sc;
    std::string desc_kr, desc_en, desc_jp, desc_tc, desc_sc;

    template <class V>
    void Reflect(V& v) {
        GameMetaData::Reflect(v);
        v.Field("name_kr", name_kr);
        v.Field("name_en", name_en);
        v.Field("name_jp", name_jp);
        v.Field("name_tc", name_tc);
        v.Field("name_sc", name_sc);
        v.Field("desc_kr", desc_kr);
        v.Field("desc_en", desc_en);
        v.Field("desc_jp", desc_jp);
        v.Field("desc_tc", desc_tc);
        v.Field("desc_sc", desc_sc);
    }
};

struct CharacterMetaData : LocalizedMetaData {
    int32_t grade = 0;               // star grade: 3, 4 or 5
    int32_t rarity = 0;              // pick weight inside its grade
    int32_t gacha = 0;               // 1: can come from chests and hero draws
    NationType nation = NationType::W;
    HeroType hero_type = HeroType::GUNJU;
    ATKType atk_type = ATKType::MELEE;
    int64_t atk = 0, def = 0, hp = 0;  // level-0 values; the hero's level raises them
    float cri = 0, criRate = 0;        // carried, unused for heroes
    float a_speed = 0;                 // seconds between attacks
    float a_range = 0;                 // reach
    float p_speed = 0;                 // projectile speed
    float m_speed = 0;                 // movement speed

    template <class V>
    void Reflect(V& v) {
        LocalizedMetaData::Reflect(v);
        v.Field("grade", grade);
        v.Field("rarity", rarity);
        v.Field("gacha", gacha);
        v.Field("nation", nation, {.asName = true});
        v.Field("hero_type", hero_type, {.asName = true});
        v.Field("atk_type", atk_type, {.asName = true});
        v.Field("atk", atk);
        v.Field("def", def);
        v.Field("hp", hp);
        v.Field("cri", cri);
        v.Field("criRate", criRate);
        v.Field("a_speed", a_speed);
        v.Field("a_range", a_range);
        v.Field("p_speed", p_speed);
        v.Field("m_speed", m_speed);
    }
};

// ---- characters -------------------------------------------------------------------------------------

struct HeroMetaData : CharacterMetaData {};

struct HeroSkillMetaData : LocalizedMetaData {
    int32_t hero_id = 0;  // owning hero; one skill per hero
    ValueType value_type = ValueType::NUMBER;
    SkillType type = SkillType::ATTACK;
    SkillTargetType target_type = SkillTargetType::SINGLE;
    int32_t target_count = 0;
    float range = 3.0f;     // world units
    float cooltime = 0;     // seconds
    float p_speed = 30.0f;  // projectile speed
    float delay = 0;        // seconds before an instant skill strikes
    float value = 0;        // base factor
    float value_lv = 0;     // factor added per skill level
    int64_t price_lv = 0;   // skill-upgrade price per level

    template <class V>
    void Reflect(V& v) {
        LocalizedMetaData::Reflect(v);
        v.Field("hero_id", hero_id);
        v.Field("value_type", value_type, {.asName = true});
        v.Field("type", type);
        v.Field("target_type", target_type);
        v.Field("target_count", target_count);
        v.Field("range", range);
        v.Field("cooltime", cooltime);
        v.Field("p_speed", p_speed);
        v.Field("delay", delay);
        v.Field("value", value);
        v.Field("value_lv", value_lv);
        v.Field("price_lv", price_lv);
    }
};

/// A soldier type; its id is its level (1 … 10, 11 the elite of grade 10).
struct SoldierMetaData : LocalizedMetaData {
    int32_t grade = 0;
    int64_t atk = 0;
    float a_speed = 0;        // seconds between attacks
    float p_speed = 0;        // projectile speed
    int64_t reward = 0;       // shown by the new-soldier popup
    int32_t jewel_price = 0;  // barracks price in jewels

    template <class V>
    void Reflect(V& v) {
        LocalizedMetaData::Reflect(v);
        v.Field("grade", grade);
        v.Field("atk", atk);
        v.Field("a_speed", a_speed);
        v.Field("p_speed", p_speed);
        v.Field("reward", reward);
        v.Field("jewel_price", jewel_price);
    }
};

struct MonsterMetaData : LocalizedMetaData {
    MonsterType type = MonsterType::NORMAL;
    int32_t grade = 0;                 // carried, unused
    int64_t atk = 0, def = 0, hp = 0;  // grown by level and difficulty in battle
    float cri = 0;                     // carried, unused
    float criRate = 0;                 // critical chance as a fraction
    float a_speed = 0, a_range = 0;
    float p_speed = 0;  // carried, unused
    float m_speed = 0;

    template <class V>
    void Reflect(V& v) {
        LocalizedMetaData::Reflect(v);
        v.Field("type", type, {.asName = true});
        v.Field("grade", grade);
        v.Field("atk", atk);
        v.Field("def", def);
        v.Field("hp", hp);
        v.Field("cri", cri);
        v.Field("criRate", criRate);
        v.Field("a_speed", a_speed);
        v.Field("a_range", a_range);
        v.Field("p_speed", p_speed);
        v.Field("m_speed", m_speed);
    }
};

// ---- growth -------------------------------------------------------------------------------------------

/// A permanent upgrade; its id is an UpgradeID.
struct UpgradeMetaData {
    int32_t id = 0;
    std::string name_kr, name_en, name_jp, name_tc, name_sc;
    int32_t order = 0;  // position on the upgrade page
    float value = 0;    // value at level 0
    UpgradeType type = UpgradeType::BATTLE;
    ValueType value_type = ValueType::NUMBER;  // how the value is shown
    float inc_value = 0;                        // added per level
    int32_t max_lv = 0;
    int32_t price = 0;  // price at level 1
    PriceType price_type = PriceType::COIN;
    int32_t inc_price = 0;  // added per level

    template <class V>
    void Reflect(V& v) {
        v.Field("id", id);
        v.Field("name_kr", name_kr);
        v.Field("name_en", name_en);
        v.Field("name_jp", name_jp);
        v.Field("name_tc", name_tc);
        v.Field("name_sc", name_sc);
        v.Field("order", order);
        v.Field("value", value);
        v.Field("type", type, {.asName = true});
        v.Field("value_type", value_type, {.asName = true});
        v.Field("inc_value", inc_value);
        v.Field("max_lv", max_lv);
        v.Field("price", price);
        v.Field("price_type", price_type, {.asName = true});
        v.Field("inc_price", inc_price);
    }
};

/// An achievement; its id is a RecordType.
struct RecordMetaData : LocalizedMetaData {
    int32_t max = 0;  // number of reward steps

    template <class V>
    void Reflect(V& v) {
        LocalizedMetaData::Reflect(v);
        v.Field("max", max);
    }
};

struct RecordRewardMetaData : GameMetaData {
    int32_t record_id = 0;
    int32_t seq = 0;    // step within the record, from 1
    int32_t value = 0;  // count needed for the step
    RewardType reward_type = RewardType::NONE;
    int32_t reward_amount = 0;

    template <class V>
    void Reflect(V& v) {
        GameMetaData::Reflect(v);
        v.Field("record_id", record_id);
        v.Field("seq", seq);
        v.Field("value", value);
        v.Field("reward_type", reward_type, {.asName = true});
        v.Field("reward_amount", reward_amount);
    }
};

// ---- chests and rewards -------------------------------------------------------------------------------

struct ChestMetaData : LocalizedMetaData {
    int64_t value = 0;         // jewel price of a bought chest
    int32_t reward_count = 0;  // rewards drawn per opening

    template <class V>
    void Reflect(V& v) {
        LocalizedMetaData::Reflect(v);
        v.Field("value", value);
        v.Field("reward_count", reward_count);
    }
};

struct ChestRewardMetaData : GameMetaData {
    int32_t chest_id = 0;
    int32_t weight = 0;  // draw weight
    RewardType reward_type = RewardType::NONE;
    int32_t reward_min = 0, reward_max = 0;  // amount in [min, max), or min when equal

    template <class V>
    void Reflect(V& v) {
        GameMetaData::Reflect(v);
        v.Field("chest_id", chest_id);
        v.Field("weight", weight);
        v.Field("reward_type", reward_type, {.asName = true});
        v.Field("reward_min", reward_min);
        v.Field("reward_max", reward_max);
    }
};

struct TimeRewardMetaData : GameMetaData {
    int32_t time_min = 0, time_sec = 0;
    RewardType reward_type = RewardType::NONE;  // written as a number
    int32_t reward_key = 0;
    int32_t count = 0;
    int32_t crystal = 0;  // carried, unused

    template <class V>
    void Reflect(V& v) {
        GameMetaData::Reflect(v);
        v.Field("time_min", time_min);
        v.Field("time_sec", time_sec);
        v.Field("reward_type", reward_type);
        v.Field("reward_key", reward_key);
        v.Field("count", count);
        v.Field("crystal", crystal);
    }
};

/// A level milestone with a normal reward and a pass-holder reward.
struct LevelRewardMetaData {
    int32_t id = 0;
    int32_t point = 0;                   // the level to pass
    int32_t last_point = 0, next_point = 0;  // neighbouring milestones, for the progress bar
    RewardType nor_reward_type = RewardType::NONE;
    int32_t nor_reward_key = 0, nor_reward_value = 0;
    RewardType vip_reward_type = RewardType::NONE;
    int32_t vip_reward_key = 0, vip_reward_value = 0;

    template <class V>
    void Reflect(V& v) {
        v.Field("id", id);
        v.Field("point", point);
        v.Field("last_point", last_point);
        v.Field("next_point", next_point);
        v.Field("nor_reward_type", nor_reward_type, {.asName = true});
        v.Field("nor_reward_key", nor_reward_key);
        v.Field("nor_reward_value", nor_reward_value);
        v.Field("vip_reward_type", vip_reward_type, {.asName = true});
        v.Field("vip_reward_key", vip_reward_key);
        v.Field("vip_reward_value", vip_reward_value);
    }
};

struct DailyMissionMetaData {
    int32_t id = 0;
    std::string name_kr, name_en, name_jp, name_tc, name_sc;
    int32_t grade = 0;  // tier of the day's draw
    MissionType type = MissionType::CARD_NEW;
    int32_t count = 0;  // target
    RewardType reward_type = RewardType::NONE;
    int32_t reward_count = 0;
    int32_t crystal = 0;  // carried, unused

    template <class V>
    void Reflect(V& v) {
        v.Field("id", id);
        v.Field("name_kr", name_kr);
        v.Field("name_en", name_en);
        v.Field("name_jp", name_jp);
        v.Field("name_tc", name_tc);
        v.Field("name_sc", name_sc);
        v.Field("grade", grade);
        v.Field("type", type, {.asName = true});
        v.Field("count", count);
        v.Field("reward_type", reward_type, {.asName = true});
        v.Field("reward_count", reward_count);
        v.Field("crystal", crystal);
    }
};

// ---- shop -----------------------------------------------------------------------------------------------

struct ShopMetaData : GameMetaData {
    std::string name_kr, name_en, name_jp, name_tc, name_sc;
    PriceType price_type = PriceType::COIN;
    int32_t price = 0;
    RewardType reward_type = RewardType::NONE;
    int32_t reward_amount = 0;
    int32_t reward_key = 0;
    float bonus_rate = 0;  // carried, unused
    int32_t bonus = 0;     // extra amount shown and granted
    int32_t total_amount = 0, extra = 0, crystal = 0;  // carried, unused

    template <class V>
    void Reflect(V& v) {
        GameMetaData::Reflect(v);
        v.Field("name_kr", name_kr);
        v.Field("name_en", name_en);
        v.Field("name_jp", name_jp);
        v.Field("name_tc", name_tc);
        v.Field("name_sc", name_sc);
        v.Field("price_type", price_type, {.asName = true});
        v.Field("price", price);
        v.Field("reward_type", reward_type, {.asName = true});
        v.Field("reward_amount", reward_amount);
        v.Field("reward_key", reward_key);
        v.Field("bonus_rate", bonus_rate);
        v.Field("bonus", bonus);
        v.Field("total_amount", total_amount);
        v.Field("extra", extra);
        v.Field("crystal", crystal);
    }
};

struct DailyShopMetaData : GameMetaData {
    int32_t weight = 0;  // draw weight
    RewardType reward_type = RewardType::NONE;
    int32_t reward_min = 0, reward_max = 0;   // amount in [min, max)
    PriceType price_type = PriceType::COIN;  // carried; the daily shop sets its own prices

    template <class V>
    void Reflect(V& v) {
        GameMetaData::Reflect(v);
        v.Field("weight", weight);
        v.Field("reward_type", reward_type, {.asName = true});
        v.Field("reward_min", reward_min);
        v.Field("reward_max", reward_max);
        v.Field("price_type", price_type, {.asName = true});
    }
};

// ---- texts, episodes, levels, constants ---------------------------------------------------------------------

struct NoticeMetaData : LocalizedMetaData {
    std::string coupon;

    template <class V>
    void Reflect(V& v) {
        LocalizedMetaData::Reflect(v);
        v.Field("coupon", coupon);
    }
};

/// One text in the five languages; LanguageID names the ones the client uses.
struct LanguageMetaData {
    int32_t id = 0;
    std::string en, kr, jp, tc, sc;

    template <class V>
    void Reflect(V& v) {
        v.Field("id", id);
        v.Field("en", en);
        v.Field("kr", kr);
        v.Field("jp", jp);
        v.Field("tc", tc);
        v.Field("sc", sc);
    }
};

struct EpisodeMetaData : LocalizedMetaData {
    int32_t s_lv = 0;         // first level of the episode
    int32_t max_lv = 0;       // last level
    int32_t repeat_s_lv = 0;  // data level from which levels beyond the episode's data repeat
    int32_t reward = 0;       // carried, unused
    float reward_inc_rate = 0;  // carried, unused

    template <class V>
    void Reflect(V& v) {
        LocalizedMetaData::Reflect(v);
        v.Field("s_lv", s_lv);
        v.Field("max_lv", max_lv);
        v.Field("repeat_s_lv", repeat_s_lv);
        v.Field("reward", reward);
        v.Field("reward_inc_rate", reward_inc_rate);
    }
};

/// One monster group of a level; the rows of one (e_id, level) are that level's waves.
struct LevelMetaData : GameMetaData {
    int32_t e_id = 0;    // episode
    int32_t level = 0;   // data level within the episode
    int32_t m_id = 0;    // monster
    float delay = 0;     // seconds before the group starts
    float interval = 0;  // seconds between its spawns
    int32_t repeat = 0;  // monsters in the group
    RewardType reward_type = RewardType::NONE;  // first-clear reward kind (0 none, 1 coins, 2 jewels)

    template <class V>
    void Reflect(V& v) {
        GameMetaData::Reflect(v);
        v.Field("e_id", e_id);
        v.Field("level", level);
        v.Field("m_id", m_id);
        v.Field("delay", delay);
        v.Field("interval", interval);
        v.Field("repeat", repeat);
        v.Field("reward_type", reward_type, {.asName = true});
    }
};

/// A tuning constant; its id is a ConfigType.
struct ConfigData : GameMetaData {
    float value = 0;

    template <class V>
    void Reflect(V& v) {
        GameMetaData::Reflect(v);
        v.Field("value", value);
    }
};
