/*
 * Follows design data from JSON text to lookup. ServerSpecData::FromJson fills one list of rows
 * per table and collects problems with their location, and SpecDataTables takes over a parsed
 * document or parses the text itself. Its lookups go by document order. A text with any problem is
 * refused as a whole, so the tables hold either a complete document or what they held before.
 */
#include <gtest/gtest.h>

#include "base/Debug.h"
#include "base/Json.h"
#include "design/SpecDataTables.h"

namespace {

// Small document touching every lookup: duplicate ids, mixed letter case, unknown members and
// tables, enums by name and by number, and missing members left at their defaults.
constexpr const char* kDocument = R"({
  "hero": [
    {"ID": 10001, "name_kr": "첫째", "grade": 3, "nation": "C", "hero_type": "MUGWAN", "atk": 105},
    {"id": 10001, "name_kr": "둘째", "grade": 4},
    {"id": 10002, "grade": 5, "nation": 2, "atk_type": "magic", "secret": {"x": 1}}
  ],
  "HeroSkill": [
    {"id": 1, "hero_id": 10002, "type": 3, "target_type": "CROSS", "value_type": "PERCENT"},
    {"id": 2, "hero_id": 10001, "range": 5.5, "p_speed": 12}
  ],
  "Soldier": [{"id": 1, "atk": 10, "a_speed": 1.0}],
  "ChestReward": [
    {"id": 3, "chest_id": 60001, "reward_type": "CARD_5"},
    {"id": 1, "chest_id": 60002, "reward_type": "COIN"},
    {"id": 2, "chest_id": 60001, "reward_type": 2003}
  ],
  "RecordReward": [
    {"id": 1, "record_id": 50001, "seq": 1, "value": 10},
    {"id": 2, "record_id": 50001, "seq": 2, "value": 50},
    {"id": 3, "record_id": 50002, "seq": 2, "value": 7}
  ],
  "Level": [
    {"id": 1, "e_id": 80001, "level": 1, "m_id": 30001},
    {"id": 2, "e_id": 80002, "level": 1, "m_id": 30002},
    {"id": 3, "e_id": 80001, "level": 1, "m_id": 30003, "reward_type": "JEWEL"}
  ],
  "TimeReward": [{"id": 1, "reward_type": 2}, {"id": 2, "reward_type": "COIN"}],
  "Config": [{"id": 10001, "value": 600}, {"id": 10001, "value": 1}],
  "Expansion": [{"id": 1}]
})";

// For texts expected to parse. The first problem is printed on failure, and the emptiness check
// keeps errors[0] from being read when there is none.
ServerSpecData Parse(const char* text) {
    ServerSpecData data;
    base::JsonErrors errors;
    EXPECT_TRUE(ServerSpecData::FromJson(text, data, &errors)) << (errors.empty() ? "" : errors[0].ToString());
    return data;
}

}  // namespace

// Names match in any letter case: the table "hero", the key "ID" and the value "magic" are all
// found. The unknown member "secret" and the unknown table "Expansion" are passed over without an
// error.
TEST(SpecData, ReadsTolerantlyWithDefaultsAndEnumsByNameOrNumber) {
    ServerSpecData data = Parse(kDocument);
    ASSERT_EQ(data.Hero.size(), 3u);
    EXPECT_EQ(data.Hero[0].id, 10001);
    EXPECT_EQ(data.Hero[0].nation, NationType::C);
    EXPECT_EQ(data.Hero[0].hero_type, HeroType::MUGWAN);
    // Given as the number 2 in the document, while the first row names its nation.
    EXPECT_EQ(data.Hero[2].nation, NationType::O);
    EXPECT_EQ(data.Hero[2].atk_type, ATKType::MAGIC);
    EXPECT_EQ(data.Hero[1].atk_type, ATKType::MELEE);  // missing: first enumerator

    ASSERT_EQ(data.HeroSkill.size(), 2u);
    // The first skill row states neither range nor p_speed, so 3 and 30 are the defaults of the
    // row type; the second states both and overrides them.
    EXPECT_FLOAT_EQ(data.HeroSkill[0].range, 3.0f);
    EXPECT_FLOAT_EQ(data.HeroSkill[0].p_speed, 30.0f);
    EXPECT_EQ(data.HeroSkill[0].type, SkillType::SOLDIER_UP);
    EXPECT_EQ(data.HeroSkill[0].target_type, SkillTargetType::CROSS);
    EXPECT_EQ(data.HeroSkill[0].value_type, ValueType::PERCENT);
    EXPECT_FLOAT_EQ(data.HeroSkill[1].range, 5.5f);
    EXPECT_FLOAT_EQ(data.HeroSkill[1].p_speed, 12.0f);

    EXPECT_EQ(data.ChestReward[0].reward_type, RewardType::CARD_5);
    // Written as 2003 in the document, which is the same enumerator as the name CARD_5 in the
    // first row.
    EXPECT_EQ(data.ChestReward[2].reward_type, RewardType::CARD_5);
    EXPECT_EQ(data.TimeReward[0].reward_type, RewardType::JEWEL);
    EXPECT_EQ(data.TimeReward[1].reward_type, RewardType::COIN);
    EXPECT_TRUE(data.Monster.empty());  // absent table
}

TEST(SpecData, LookupsTakeTheFirstMatchInDocumentOrder) {
    SpecDataTables tables;
    tables.SetServerSpecData(Parse(kDocument));
    ASSERT_TRUE(tables.IsDataLoaded());

    ASSERT_NE(tables.GetHeroMeta(10001), nullptr);
    EXPECT_EQ(tables.GetHeroMeta(10001)->name_kr, "첫째");
    EXPECT_EQ(tables.GetHeroMeta(99999), nullptr);
    // Skills are searched by hero_id and not by their own id, so hero 10001 leads to the row with
    // id 2.
    EXPECT_EQ(tables.GetHeroSkillMeta(10001)->id, 2);
    EXPECT_EQ(tables.GetHeroSkillMeta(10003), nullptr);
    EXPECT_EQ(tables.GetSoldierMetaData(1)->atk, 10);

    EXPECT_EQ(tables.GetRecordRewardMetaData(50001, 2)->value, 50);
    EXPECT_EQ(tables.GetRecordRewardMetaData(50002, 1), nullptr);  // both keys must match

    auto chest = tables.GetChestRewardMetas(60001);
    ASSERT_EQ(chest.size(), 2u);
    // Ids 3 and 2 in this order show that the rows are not sorted; the row of chest 60002 between
    // them is left out.
    EXPECT_EQ(chest[0]->id, 3);
    EXPECT_EQ(chest[1]->id, 2);
    EXPECT_TRUE(tables.GetChestRewardMetas(60003).empty());

    // Rows 1 and 3 share episode and level and form the result; row 2 has the same level but
    // belongs to episode 80002.
    auto waves = tables.GetEpisodeLevelMetaDatas(80001, 1);
    ASSERT_EQ(waves.size(), 2u);
    EXPECT_EQ(waves[0]->m_id, 30001);
    EXPECT_EQ(waves[1]->m_id, 30003);
    EXPECT_EQ(waves[1]->reward_type, RewardType::JEWEL);
    EXPECT_TRUE(tables.GetEpisodeLevelMetaDatas(80001, 2).empty());

    // Id 10001 is listed twice, with 600 and then 1, and the first counts.
    EXPECT_FLOAT_EQ(tables.GetConfigValue(ConfigType::NORMAL_CHEST_TIME), 600.0f);
    EXPECT_FLOAT_EQ(tables.GetConfigValue(ConfigType::SKILL_HALF_DURATION), 0.0f);
    EXPECT_EQ(tables.Heros().size(), 3u);
    EXPECT_EQ(tables.Levels().size(), 3u);
}

// Every kind of lookup has its own empty answer: null for a row, an empty list for several, 0 for
// a config value. A 0 therefore does not tell a missing value from a stored one.
TEST(SpecData, NothingBeforeADocumentIsSet) {
    SpecDataTables tables;
    EXPECT_FALSE(tables.IsDataLoaded());
    EXPECT_EQ(tables.GetHeroMeta(10001), nullptr);
    EXPECT_EQ(tables.GetLanguageData(100001), nullptr);
    EXPECT_TRUE(tables.Heros().empty());
    EXPECT_TRUE(tables.GetChestRewardMetas(60001).empty());
    EXPECT_FLOAT_EQ(tables.GetConfigValue(ConfigType::NORMAL_CHEST_TIME), 0.0f);
}

// A location is built from table, row index, id and member, as in Hero[1] (id 10002).atk. The id
// part is dropped when the row has none, as for Level[0].delay. 3000000000 is out of range because
// a 32-bit int ends at 2147483647.
TEST(SpecData, BadDocumentsAreReportedWhereTheyBreakAndLoadNothing) {
    struct Case {
        const char* text;
        const char* where;     // expected start of the first error's location
        const char* fragment;  // expected in its message
    } cases[] = {
        {R"({"Hero": [{"id": 10001}, {"id": 10002, "atk": "strong"}]})", "Hero[1] (id 10002).atk", "expected a number"},
        {R"({"Soldier": [{"id": 1, "grade": 3000000000}]})", "Soldier[0] (id 1).grade", "out of range"},
        {R"({"Level": [{"e_id": 80001, "delay": true}]})", "Level[0].delay", "expected a number"},
        {R"({"ChestReward": [{"id": 9, "reward_type": "PIZZA"}]})", "ChestReward[0] (id 9).reward_type", "unknown name"},
        {R"({"Language": [{"id": 100001, "kr": 5}]})", "Language[0] (id 100001).kr", "expected a text"},
        {R"({"Config": {"id": 10001}})", "Config", "expected an array"},
        {R"({"Hero": [3]})", "Hero[0]", "expected an object"},
        {R"([1, 2])", "", "expected an object"},
        {R"({"Hero": [{"id": 1},)", "", "not JSON"},
        {"", "", "not JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SpecDataTables tables;
        base::JsonErrors errors;
        ScopedLogCapture log;
        EXPECT_FALSE(tables.SetServerSpecDataFromJson(c.text, &errors));
        EXPECT_FALSE(tables.IsDataLoaded());
        // Must stop the test here, since errors[0] is read next.
        ASSERT_FALSE(errors.empty());
        // Only the start is compared, so an empty expected location matches whatever is reported;
        // those cases rest on the message alone.
        EXPECT_EQ(errors[0].where.rfind(c.where, 0), 0u) << errors[0].where;
        EXPECT_NE(errors[0].what.find(c.fragment), std::string::npos) << errors[0].what;
        // Each failed load leaves one error in the log besides the list handed back to the caller.
        EXPECT_EQ(log.Count(LogType::Error), 1);
    }
}

TEST(SpecData, EveryProblemIsListedAndAFailedParseKeepsTheHeldDocument) {
    SpecDataTables tables;
    ASSERT_TRUE(tables.SetServerSpecDataFromJson(R"({"Hero": [{"id": 10001}]})"));
    base::JsonErrors errors;
    ScopedLogCapture log;
    EXPECT_FALSE(tables.SetServerSpecDataFromJson(
        R"({"Hero": [{"id": 10009}, {"id": "x"}], "Monster": [{"id": 30001, "hp": 1.5}]})", &errors));
    // The text "x" as an id and the fraction 1.5 as hp: the problem in Hero does not keep Monster
    // from being read.
    EXPECT_EQ(errors.size(), 2u);
    ASSERT_NE(tables.GetHeroMeta(10001), nullptr);  // nothing of the broken document got in
    // Row 10009 was valid by itself, but a text is taken whole or not at all.
    EXPECT_EQ(tables.GetHeroMeta(10009), nullptr);
}
