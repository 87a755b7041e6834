/*
 * Runs DesignChecker over the shipped design data and over copies that are damaged on purpose. The
 * shipped text is parsed once; each case copies that document, breaks it through the row helpers,
 * and writes it back to text, which is what the checker takes. Its problems are then compared as
 * whole lines. Because the undamaged document is required to yield none, a line found in a damaged
 * copy comes from the damage.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "DesignChecker.h"
#include "base/Json.h"
#include "design/SpecDataTables.h"

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened yields an empty
// string rather than an error, so callers have to test for that.
std::string ShippedText() {
    std::ifstream in(std::string(VARNHOLD_ASSET_DIR) + "/design/quilmark-spec-1.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using Doc = rapidjson::Document;
using Value = rapidjson::Value;

// The table has to exist: RapidJSON's operator[] does not add a missing member.
Value& Rows(Doc& doc, const char* table) { return doc[table]; }

// Finds the first row with this id. The reference points into the document's array, so it must not
// be used after rows are added or removed.
Value& Row(Doc& doc, const char* table, int id) {
    for (auto& row : Rows(doc, table).GetArray()) {
        if (row["id"].GetInt() == id) return row;
    }
    // ADD_FAILURE records the failure without leaving the function, so a reference must still be
    // returned; the static value outlives the call.
    ADD_FAILURE() << table << " " << id << " not in the shipped document";
    static Value none;
    return none;
}

void RemoveIf(Doc& doc, const char* table, const std::function<bool(const Value&)>& pred) {
    Value& rows = Rows(doc, table);
    for (auto it = rows.Begin(); it != rows.End();) {
        // Erase moves the later rows down and returns the place where the next one now sits.
        // Advancing after an erase would skip that row, and End() is read anew on each pass
        // because it moves too.
        it = pred(*it) ? rows.Erase(it) : it + 1;
    }
}

// RapidJSON assignment and AddMember move the value, leaving the source null, which is why it is
// taken by value. A new member's name is copied with the document's allocator so that it lives as
// long as the document.
void Set(Doc& doc, Value& row, const char* member, Value value) {
    if (row.HasMember(member)) {
        row[member] = value;
    } else {
        row.AddMember(Value(member, doc.GetAllocator()), value, doc.GetAllocator());
    }
}

std::string Text(const Doc& doc) { return base::JsonToText(doc); }

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> out;
    for (const auto& p : DesignChecker::Check(text)) out.push_back(p.ToString());
    return out;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

}  // namespace

TEST(DesignCheck, ShippedDocumentIsCleanAndLoads) {
    std::string text = ShippedText();
    // Stops here on an unreadable file, which would otherwise show up as a confusing list of
    // problems.
    ASSERT_FALSE(text.empty());
    auto lines = Lines(text);
    EXPECT_TRUE(lines.empty()) << Joined(lines);

    SpecDataTables tables;
    base::JsonErrors errors;
    // The same text has to pass the loader as well as the checker, since the two are called
    // separately.
    ASSERT_TRUE(tables.SetServerSpecDataFromJson(text, &errors));
    EXPECT_EQ(tables.Episodes().size(), 6u);
    EXPECT_EQ(tables.GetEpisodeMetaData(80006)->max_lv, 600);
    EXPECT_EQ(tables.GetHeroMeta(10101)->grade, 4);
    EXPECT_EQ(tables.GetChestRewardMetas(60001).empty(), false);
    // A config row that is missing reads as 0, so a value above 0 shows that the row is there.
    EXPECT_GT(tables.GetConfigValue(ConfigType::NORMAL_CHEST_COUNT), 0.0f);
}

// Some expected numbers depend on shipped rows the case leaves alone. The upgrade price of 1000
// less an inc_price of 5000 gives -4000. Episode 80002 ends at level 200, so starting 80003 at 205
// leaves 201 to 204 unowned, while stretching 80002 to 210 runs into 80003. A change to the
// shipped data can therefore call for new expected lines here.
TEST(DesignCheck, BrokenDocumentsAreCaughtWithTheRightMessage) {
    struct Case {
        const char* name;
        std::function<void(Doc&)> breakIt;
        const char* expected;  // one problem line
    } cases[] = {
        {"wrong type", [](Doc& d) { Set(d, Row(d, "Hero", 10001), "atk", Value("strong")); },
         "Hero 10001 atk: expected a number"},
        {"unknown enumerator", [](Doc& d) { Set(d, Rows(d, "Level")[0], "reward_type", Value("PIZZA")); },
         "Level 1 reward_type: unknown name \"PIZZA\""},
        {"number out of range", [](Doc& d) { Set(d, Row(d, "Soldier", 3), "jewel_price", Value(static_cast<int64_t>(5000000000LL))); },
         "Soldier 3 jewel_price: number 5000000000 out of range"},
        {"duplicate id",
         [](Doc& d) {
             // Copied before PushBack, which may move the array that Row refers into. The copy
             // lands at the end, hence row 29 against the original at row 0.
             Value copy(Row(d, "Monster", 30101), d.GetAllocator());
             Rows(d, "Monster").PushBack(copy, d.GetAllocator());
         },
         "Monster 30101 id: duplicate id (row 29, first at row 0); lookups only ever find the first"},
        {"config missing",
         [](Doc& d) { RemoveIf(d, "Config", [](const Value& r) { return r["id"].GetInt() == 10034; }); },
         "Config 10034: missing (SKILL_HALF_DURATION); it reads as 0"},
        {"shop chest missing",
         [](Doc& d) { RemoveIf(d, "Chest", [](const Value& r) { return r["id"].GetInt() == 60002; }); },
         "Chest 60002: missing; the shop opens it"},
        {"chest without rewards",
         [](Doc& d) { RemoveIf(d, "ChestReward", [](const Value& r) { return r["chest_id"].GetInt() == 60001; }); },
         "Chest 60001: has no ChestReward rows"},
        {"chest that cannot fill",
         [](Doc& d) {
             // Both edits are needed: three rewards are asked for while, with the hero rows gone,
             // only two distinct types remain to fill them.
             Set(d, Row(d, "Chest", 60001), "reward_count", Value(3));
             RemoveIf(d, "ChestReward", [](const Value& r) {
                 // rfind from position 0 compares only the start of the text, so this matches
                 // every type whose name begins with HERO.
                 return r["chest_id"].GetInt() == 60001 && std::string(r["reward_type"].GetString()).rfind("HERO", 0) == 0;
             });
         },
         "Chest 60001 reward_count: 3 rewards but only 2 distinct reward types and no hero row: opening never ends"},
        {"gem product missing",
         [](Doc& d) { RemoveIf(d, "Shop", [](const Value& r) { return r["id"].GetInt() == 10003; }); },
         "Shop 10003: missing; the shop's gem product 10003 reads it"},
        {"upgrade missing",
         [](Doc& d) { RemoveIf(d, "Upgrade", [](const Value& r) { return r["id"].GetInt() == 40103; }); },
         "Upgrade 40103: missing (FENCE_RANGE_UP_COIN)"},
        {"first upgrade purchase below 0", [](Doc& d) { Set(d, Row(d, "Upgrade", 40001), "price", Value(1000)); },
         "Upgrade 40001 price: the first purchase costs price - inc_price = -4000, below 0"},
        {"record step missing",
         [](Doc& d) {
             // Removes step 3 alone; both keys are compared, so the other records keep their own
             // step 3.
             RemoveIf(d, "RecordReward",
                      [](const Value& r) { return r["record_id"].GetInt() == 50008 && r["seq"].GetInt() == 3; });
         },
         "Record 50008 max: step 3 has no RecordReward row"},
        {"monster missing", [](Doc& d) { Set(d, Rows(d, "Level")[0], "m_id", Value(39999)); },
         "Level 1 m_id: monster 39999 does not exist"},
        {"episode gap", [](Doc& d) { Set(d, Row(d, "Episode", 80003), "s_lv", Value(205)); },
         "Episode 80003 s_lv: levels 201 ... 204 belong to no episode"},
        {"episode overlap", [](Doc& d) { Set(d, Row(d, "Episode", 80002), "max_lv", Value(210)); },
         "Episode 80003 s_lv: overlaps the episode before it (which ends at 210)"},
        {"data level missing",
         [](Doc& d) {
             // Takes out every row of the level, since a single one left would still make the
             // level present.
             RemoveIf(d, "Level", [](const Value& r) { return r["e_id"].GetInt() == 80002 && r["level"].GetInt() == 7; });
         },
         "Episode 80002: data level 7 has no Level rows"},
        {"repeat outside the data levels", [](Doc& d) { Set(d, Row(d, "Episode", 80001), "repeat_s_lv", Value(120)); },
         "Episode 80001 repeat_s_lv: 120 is outside the data levels 1 ... 100"},
        {"no gacha hero of grade 5",
         [](Doc& d) {
             for (auto& h : Rows(d, "Hero").GetArray()) {
                 // The heroes stay in the table and merely leave the draw, so the problem concerns
                 // the pool and not missing heroes.
                 if (h["grade"].GetInt() == 5) h["gacha"] = 0;
             }
         },
         "Hero gacha: no gacha hero with a rarity above 0 in grade 5, which draws use"},
        {"hero without skill",
         [](Doc& d) { RemoveIf(d, "HeroSkill", [](const Value& r) { return r["hero_id"].GetInt() == 10001; }); },
         "Hero 10001: has no HeroSkill row"},
        {"skill of no hero", [](Doc& d) { Set(d, Rows(d, "HeroSkill")[0], "hero_id", Value(10999)); },
         "HeroSkill 20001 hero_id: hero 10999 does not exist"},
        {"daily missions that run out of types",
         [](Doc& d) {
             for (auto& m : Rows(d, "DailyMission").GetArray()) {
                 // Grades 1 and 2 are left with one shared type, so a draw for grade 1 can take
                 // STAGE and leave grade 2 nothing.
                 if (m["grade"].GetInt() <= 2) m["type"] = "STAGE";
             }
         },
         "DailyMission grade 2 type: the draws of lower grades can use up every type of this grade (STAGE)"},
        {"language text missing", [](Doc& d) { Set(d, Row(d, "Language", 100005), "jp", Value("")); },
         "Language 100005 jp: empty text"},
        {"language row missing",
         [](Doc& d) { RemoveIf(d, "Language", [](const Value& r) { return r["id"].GetInt() == 101023; }); },
         "Language 101023: missing (MSG_ASK_USE_JEWEL)"},
        {"named hero of the wrong grade", [](Doc& d) { Set(d, Row(d, "Hero", 10101), "grade", Value(3)); },
         "Hero 10101 grade: must be 4: the starter package grants its cards as CARD_4"},
    };
    Doc shipped;
    ASSERT_TRUE(base::ParseJson(ShippedText(), shipped));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc;
        // A deep copy into the new document's own allocator, so the damage of one case never
        // reaches the next.
        doc.CopyFrom(shipped, doc.GetAllocator());
        c.breakIt(doc);
        auto lines = Lines(Text(doc));
        // The whole line must match, but it may stand among others, because one edit can break
        // several rules.
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.expected), lines.end()) << Joined(lines);
    }
}

TEST(DesignCheck, DocumentsThatDoNotReadAtAll) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{\"Hero\": [", "document: not JSON"},
        {"[1, 2]", "document: the document is not an object of tables"},
        {"{\"Hero\": {}}", "Hero: expected an array of rows"},
        {"{\"Hero\": [7]}", "Hero [0]: expected an object"},
    };
    for (const auto& c : cases) {
        auto lines = Lines(c.text);
        ASSERT_FALSE(lines.empty()) << c.text;
        // rfind returns 0 only if the line starts with the expected text, which leaves room for
        // further detail after it, such as where parsing stopped.
        EXPECT_EQ(lines[0].rfind(c.expected, 0), 0u) << lines[0];
    }
}
