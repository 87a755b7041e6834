/*
 * Checks a design document, given as JSON text, against the rules its tables must keep and returns
 * the problems found. Check() reads the text into typed rows through Reflect() and a TableReader,
 * then runs the checks over the rows that could be read. Problems gather in one vector of the
 * Checker and a failed check does not stop the others, so one run reports as much as possible.
 * Text that does not parse or is not an object ends the run early. A row that failed to read is
 * absent from later checks, so it can also be reported as missing.
 */
#include "DesignChecker.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "base/Json.h"
#include "design/LanguageTexts.h"
#include "design/ServerSpecData.h"

namespace {

// The highest skill level a hero reaches: level 120 after three tier steps allows 120 / 10 + 1.
constexpr int kMaxSkillLevel = 13;

// Compares names without regard to case and returns the first match, or null when obj is not an
// object or lacks the member. The result points into the document and is valid only while that
// document lives.
const base::JsonValue* FindMember(const base::JsonValue& obj, std::string_view name) {
    if (!obj.IsObject()) return nullptr;
    for (auto it = obj.MemberBegin(); it != obj.MemberEnd(); ++it) {
        if (base::detail::EqualsIgnoreCase({it->name.GetString(), it->name.GetStringLength()}, name)) {
            return &it->value;
        }
    }
    return nullptr;
}

// Holds the state of one check run: Read() fills the tables, then CheckAll() goes over them, and
// both add to the same problem list.
class Checker {
public:
    // In the order of discovery, so reading problems come before rule problems. Check() moves the
    // list out at the end.
    std::vector<DesignProblem> problems;

    // The id is text because not every problem belongs to a numbered row: it is empty for a whole
    // table, an index such as [4] for a row without a readable id, or a label such as grade 2.
    void Add(std::string table, std::string id, std::string field, std::string what) {
        problems.push_back({std::move(table), std::move(id), std::move(field), std::move(what)});
    }
    void Add(std::string table, int id, std::string field, std::string what) {
        Add(std::move(table), std::to_string(id), std::move(field), std::move(what));
    }

    // ---- reading: row by row, so that one broken row hides nothing else ----------------------------

    class TableReader {
    public:
        // Stores references only, so the checker and the document must outlive the reader; in
        // Read() both do.
        TableReader(Checker& checker, const base::JsonValue& doc) : checker_(checker), doc_(doc) {}

        // Handles one table of the document. Each row is converted on its own with its own error
        // list; a row that fails is reported and left out of rows, and the loop goes on with the
        // next one.
        template <class Row>
        void Field(std::string_view table, std::vector<Row>& rows, base::FieldOptions = {}) {
            const base::JsonValue* member = FindMember(doc_, table);
            std::string name(table);
            if (member == nullptr || member->IsNull()) {
                // Notice is the one table that may be absent, null or empty without a problem.
                if (name != "Notice") checker_.Add(name, "", "", "table is missing");
                return;
            }
            if (!member->IsArray()) {
                checker_.Add(name, "", "", "expected an array of rows");
                return;
            }
            if (member->Empty() && name != "Notice") checker_.Add(name, "", "", "table is empty");
            for (rapidjson::SizeType i = 0; i < member->Size(); ++i) {
                const base::JsonValue& value = (*member)[i];
                // A fresh row for each element, so that a field absent from the JSON cannot keep
                // the value of the row before.
                Row row{};
                base::JsonErrors errors;
                if (base::FromJsonValue(value, row, &errors, "")) {
                    rows.push_back(std::move(row));
                    continue;
                }
                std::string id = "[" + std::to_string(i) + "]";
                // The id comes from the raw JSON, since the typed row failed to convert. Without a
                // numeric id, or when the element is not an object at all, the problem keeps the
                // row's index as its label.
                if (const base::JsonValue* idValue = FindMember(value, "id"); idValue && idValue->IsNumber()) {
                    id = base::JsonToText(*idValue);
                }
                for (const auto& e : errors) checker_.Add(name, id, e.where, e.what);
            }
        }
        // Derived values and methods are no tables of the document, so the reader accepts them and
        // does nothing.
        template <class G>
        void Derived(std::string_view, G&&) {}
        template <class M>
        void Method(std::string_view, M&&) {}

    private:
        Checker& checker_;
        const base::JsonValue& doc_;
    };

    // Returns false only when there is no object to take tables from. Missing tables and broken
    // rows are reported but still give true, so that CheckAll() runs on whatever was read.
    bool Read(std::string_view text, ServerSpecData& data) {
        rapidjson::Document doc;
        base::JsonError error;
        if (!base::ParseJson(text, doc, &error)) {
            Add("", "", "", error.what);
            return false;
        }
        if (!doc.IsObject()) {
            Add("", "", "", "the document is not an object of tables");
            return false;
        }
        TableReader reader(*this, doc);
        data.Reflect(reader);
        return true;
    }

    // ---- helpers -----------------------------------------------------------------------------------

    template <class E>
    void Enum(const std::string& table, int id, const char* field, E value) {
        // Goes through the number, because an enum variable can hold a value for which no
        // enumerator exists.
        if (!base::EnumIsDefined<E>(static_cast<long long>(value))) {
            Add(table, id, field, "value " + std::to_string(static_cast<long long>(value)) + " is not a known " +
                                      "enumerator");
        }
    }

    // The map keeps the first row index of each id, and every later row is reported against it:
    // ids 5, 7, 5, 5 give problems for rows 2 and 3, both naming row 0.
    template <class Row>
    void Duplicates(const std::string& table, const std::vector<Row>& rows) {
        std::map<int, size_t> first;
        for (size_t i = 0; i < rows.size(); ++i) {
            auto [it, inserted] = first.emplace(rows[i].id, i);
            if (!inserted) {
                Add(table, rows[i].id, "id",
                    "duplicate id (row " + std::to_string(i) + ", first at row " + std::to_string(it->second) +
                        "); lookups only ever find the first");
            }
        }
    }

    // Scans from the front and returns the first row with the id, or null. The pointer leads into
    // the vector, so the rows must not be changed while it is in use.
    template <class Row>
    static const Row* Find(const std::vector<Row>& rows, int id) {
        for (const auto& r : rows) {
            if (r.id == id) return &r;
        }
        return nullptr;
    }

    // Chests() treats these types apart: they may repeat within one opening, and each needs a hero
    // of its grade.
    static bool IsHeroType(RewardType t) { return t == RewardType::HERO_3 || t == RewardType::HERO_4 ||
                                                  t == RewardType::HERO_5; }

    // Joins the names in the order of the set, so the message does not depend on the order of the
    // rows.
    static std::string Texts(const std::set<MissionType>& types) {
        std::string out;
        for (auto t : types) out += (out.empty() ? "" : ", ") + base::EnumName(t);
        return out;
    }

    // ---- checks ------------------------------------------------------------------------------------

    void CheckAll(const ServerSpecData& d) {
        // Duplicates are reported on their own because the checks below look rows up with Find(),
        // which does not get past the first row of an id.
        Duplicates("Hero", d.Hero);
        Duplicates("HeroSkill", d.HeroSkill);
        Duplicates("Soldier", d.Soldier);
        Duplicates("Monster", d.Monster);
        Duplicates("Upgrade", d.Upgrade);
        Duplicates("Record", d.Record);
        Duplicates("RecordReward", d.RecordReward);
        Duplicates("Chest", d.Chest);
        Duplicates("ChestReward", d.ChestReward);
        Duplicates("TimeReward", d.TimeReward);
        Duplicates("LevelReward", d.LevelReward);
        Duplicates("DailyMission", d.DailyMission);
        Duplicates("Shop", d.Shop);
        Duplicates("DailyShop", d.DailyShop);
        Duplicates("Notice", d.Notice);
        Duplicates("Language", d.Language);
        Duplicates("Episode", d.Episode);
        Duplicates("Level", d.Level);
        Duplicates("Config", d.Config);

        Heroes(d);
        Skills(d);
        Soldiers(d);
        Monsters(d);
        Upgrades(d);
        Records(d);
        Chests(d);
        TimeRewards(d);
        LevelRewards(d);
        DailyMissions(d);
        Shop(d);
        DailyShops(d);
        Languages(d);
        Episodes(d);
        Configs(d);
    }

    // Checks each row by itself, then what the table as a whole has to offer: a hero to draw in
    // each grade, the heroes named by id, and a skill for every hero.
    void Heroes(const ServerSpecData& d) {
        for (const auto& h : d.Hero) {
            if (h.id < 10001) Add("Hero", h.id, "id", "hero ids start at 10001");
            if (h.grade < 3 || h.grade > 5) Add("Hero", h.id, "grade", "must be 3, 4 or 5");
            if (h.rarity < 0) Add("Hero", h.id, "rarity", "must not be negative");
            if (h.gacha != 0 && h.gacha != 1) Add("Hero", h.id, "gacha", "must be 0 or 1");
            if (h.atk <= 0) Add("Hero", h.id, "atk", "must be above 0");
            if (h.a_speed <= 0) Add("Hero", h.id, "a_speed", "must be above 0");
            if (h.p_speed <= 0) Add("Hero", h.id, "p_speed", "must be above 0 or shots never arrive");
            Enum("Hero", h.id, "nation", h.nation);
            Enum("Hero", h.id, "hero_type", h.hero_type);
            Enum("Hero", h.id, "atk_type", h.atk_type);
        }
        // Draws pick a grade first (3, 4 or 5) and then a gacha hero by rarity inside it.
        for (int grade = 3; grade <= 5; ++grade) {
            // A rarity of 0 passes the row check but does not count here, so a grade whose gacha
            // heroes all have rarity 0 is reported.
            bool found = std::any_of(d.Hero.begin(), d.Hero.end(), [&](const HeroMetaData& h) {
                return h.grade == grade && h.gacha == 1 && h.rarity > 0;
            });
            if (!found) Add("Hero", "", "gacha", "no gacha hero with a rarity above 0 in grade " +
                                                     std::to_string(grade) + ", which draws use");
        }
        // Named by the starter package (cards of a grade-4 hero) and the login event (days 3 and 6).
        struct Named {
            int id;
            int grade;  // 0 = any
            const char* use;
        } named[] = {{10101, 4, "the starter package grants its cards as CARD_4"},
                     {10103, 0, "the login event grants it on day 3"},
                     {10206, 0, "the login event grants it on day 6"}};
        for (const auto& n : named) {
            // The grade is compared only when the row exists and the entry asks for one: 10101
            // must be of grade 4, while 10103 and 10206 may have any grade.
            const HeroMetaData* h = Find(d.Hero, n.id);
            if (h == nullptr) {
                Add("Hero", n.id, "", std::string("missing; ") + n.use);
            } else if (n.grade != 0 && h->grade != n.grade) {
                Add("Hero", n.id, "grade", "must be " + std::to_string(n.grade) + ": " + n.use);
            }
        }
        for (const auto& h : d.Hero) {
            // Covers the link from hero to skill; Skills() covers the other direction, a skill
            // whose hero does not exist.
            bool hasSkill = std::any_of(d.HeroSkill.begin(), d.HeroSkill.end(),
                                        [&](const HeroSkillMetaData& s) { return s.hero_id == h.id; });
            if (!hasSkill) Add("Hero", h.id, "", "has no HeroSkill row");
        }
    }

    void Skills(const ServerSpecData& d) {
        // Maps a hero to the first skill row that names it, so that a further skill of the same
        // hero can be reported with the id of the one in use.
        std::map<int, int> owners;
        for (const auto& s : d.HeroSkill) {
            Enum("HeroSkill", s.id, "type", s.type);
            Enum("HeroSkill", s.id, "target_type", s.target_type);
            Enum("HeroSkill", s.id, "value_type", s.value_type);
            if (Find(d.Hero, s.hero_id) == nullptr) {
                Add("HeroSkill", s.id, "hero_id", "hero " + std::to_string(s.hero_id) + " does not exist");
            }
            auto [it, inserted] = owners.emplace(s.hero_id, s.id);
            if (!inserted) {
                Add("HeroSkill", s.id, "hero_id", "hero " + std::to_string(s.hero_id) + " already has skill " +
                                                      std::to_string(it->second) + "; only the first is used");
            }
            if (s.cooltime <= 0) Add("HeroSkill", s.id, "cooltime", "must be above 0");
            if (s.delay < 0) Add("HeroSkill", s.id, "delay", "must not be negative");
            if (s.price_lv <= 0) Add("HeroSkill", s.id, "price_lv", "must be above 0");
            // Rules that depend on the kind of skill. A number without an enumerator matches no
            // case here and has already been reported by Enum().
            switch (s.type) {
                case SkillType::BUFF:
                case SkillType::DEBUFF: Add("HeroSkill", s.id, "type", "BUFF and DEBUFF skills do nothing in battle");
                    break;
                case SkillType::ATTACK:
                    if (s.target_type == SkillTargetType::MULTI) {
                        Add("HeroSkill", s.id, "target_type", "a MULTI attack damages nothing");
                    }
                    if (s.value <= 0) Add("HeroSkill", s.id, "value", "an attack skill needs a value above 0");
                    // SINGLE and ALL need no range. A MULTI attack without a range gets this
                    // problem in addition to the one about its target type.
                    if (s.range <= 0 && s.target_type != SkillTargetType::SINGLE &&
                        s.target_type != SkillTargetType::ALL) {
                        Add("HeroSkill", s.id, "range", "an area attack needs a range above 0");
                    }
                    break;
                case SkillType::SOLDIER_UP:
                case SkillType::SOLDIER_NEW: {
                    // The effect at skill level n is value + value_lv * n, rounded down. With
                    // value 0.5 and value_lv 0.5, level 1 gives 1 and level 13 gives 7. The two
                    // ends are enough as long as value_lv is not negative.
                    int low = static_cast<int>(std::floor(s.value + s.value_lv * 1));
                    int high = static_cast<int>(std::floor(s.value + s.value_lv * kMaxSkillLevel));
                    bool up = s.type == SkillType::SOLDIER_UP;
                    if (low < 1) {
                        Add("HeroSkill", s.id, "value", up ? "raises soldiers by 0 grades at skill level 1"
                                                           : "creates soldier level 0 at skill level 1");
                    }
                    // The result of SOLDIER_NEW is a soldier level and must stay within 11. With
                    // value 1 and value_lv 1, skill level 13 gives 14, which is reported.
                    // SOLDIER_UP has no upper limit here, as its result is a number of grades to
                    // add.
                    if (!up && high > 11) {
                        Add("HeroSkill", s.id, "value_lv", "creates soldier level " + std::to_string(high) +
                                                               " (above 11) at skill level " +
                                                               std::to_string(kMaxSkillLevel));
                    }
                    // Raising ALL soldiers takes no count. The other cases need target_count,
                    // including SOLDIER_NEW with the target type ALL.
                    bool all = up && s.target_type == SkillTargetType::ALL;
                    if (!all && s.target_count < 1) {
                        Add("HeroSkill", s.id, "target_count", "must be at least 1");
                    }
                    break;
                }
            }
        }
    }

    // Goes over the expected ids first, to find missing soldiers, and over the actual rows last,
    // to find ids outside the range and bad values.
    void Soldiers(const ServerSpecData& d) {
        for (int id = 1; id <= 11; ++id) {
            const SoldierMetaData* s = Find(d.Soldier, id);
            if (s == nullptr) {
                Add("Soldier", id, "", "missing; soldiers 1 ... 11 are looked up by level");
                continue;
            }
            // Soldiers 1 to 10 have their id as grade; soldier 11 shares grade 10, since min(11,
            // 10) is 10.
            int grade = std::min(id, 10);
            if (s->grade != grade) Add("Soldier", id, "grade", "must be " + std::to_string(grade));
        }
        // Attack must rise strictly from soldier 1 to 10, and starting from 0 makes the first one
        // positive too. Soldier 11 is not part of the order. A missing level is skipped, so with 2
        // absent, 3 is compared with 1.
        int64_t previous = 0;
        for (int id = 1; id <= 10; ++id) {
            const SoldierMetaData* s = Find(d.Soldier, id);
            if (s == nullptr) continue;
            if (s->atk <= previous) Add("Soldier", id, "atk", "must be above the attack of the level below");
            // Taken over even after a problem, so that each level is compared with its direct
            // neighbour: attacks 10, 8, 9 give one problem, at the 8.
            previous = s->atk;
        }
        for (const auto& s : d.Soldier) {
            if (s.id < 1 || s.id > 11) Add("Soldier", s.id, "id", "soldier ids are 1 ... 11");
            if (s.a_speed <= 0) Add("Soldier", s.id, "a_speed", "must be above 0");
            if (s.p_speed <= 0) Add("Soldier", s.id, "p_speed", "must be above 0 or shots never arrive");
            if (s.jewel_price < 0) Add("Soldier", s.id, "jewel_price", "must not be negative");
        }
    }

    void Monsters(const ServerSpecData& d) {
        for (const auto& m : d.Monster) {
            Enum("Monster", m.id, "type", m.type);
            if (m.hp <= 0) Add("Monster", m.id, "hp", "must be above 0");
            if (m.atk < 0) Add("Monster", m.id, "atk", "must not be negative");
            if (m.def < 0) Add("Monster", m.id, "def", "must not be negative");
            if (m.a_speed <= 0) Add("Monster", m.id, "a_speed", "must be above 0");
            if (m.m_speed <= 0) Add("Monster", m.id, "m_speed", "must be above 0 or it never reaches the wall");
        }
        // Looked up by id and not by type, so another BOSS row cannot stand in for a missing one.
        for (int id = 31001; id <= 31005; ++id) {
            const MonsterMetaData* m = Find(d.Monster, id);
            if (m == nullptr) {
                Add("Monster", id, "", "missing; bosses 31001 ... 31005 have their own bodies");
            } else if (m->type != MonsterType::BOSS) {
                Add("Monster", id, "type", "must be BOSS");
            }
        }
    }

    // Works in both directions: each UpgradeID needs a row, and each row needs an id that
    // UpgradeID knows.
    void Upgrades(const ServerSpecData& d) {
        for (UpgradeID id : base::EnumValues<UpgradeID>()) {
            if (Find(d.Upgrade, static_cast<int>(id)) == nullptr) {
                Add("Upgrade", static_cast<int>(id), "", "missing (" + base::EnumName(id) + ")");
            }
        }
        for (const auto& u : d.Upgrade) {
            Enum("Upgrade", u.id, "type", u.type);
            Enum("Upgrade", u.id, "value_type", u.value_type);
            Enum("Upgrade", u.id, "price_type", u.price_type);
            if (!base::EnumIsDefined<UpgradeID>(u.id)) Add("Upgrade", u.id, "id", "not an upgrade the game knows");
            if (u.max_lv < 1) Add("Upgrade", u.id, "max_lv", "must be at least 1");
            if (u.inc_price < 0) Add("Upgrade", u.id, "inc_price", "must not be negative");
            // A price of 100 with an inc_price of 20 makes the first purchase cost 80. With a
            // price of 10 it would be -10, which is reported.
            if (u.price < u.inc_price) {
                Add("Upgrade", u.id, "price", "the first purchase costs price - inc_price = " +
                                                  std::to_string(u.price - u.inc_price) + ", below 0");
            }
            if (u.price_type != PriceType::COIN && u.price_type != PriceType::JEWEL) {
                Add("Upgrade", u.id, "price_type", "the upgrade page sells only for COIN or JEWEL");
            }
        }
    }

    // The steps of a record are the RecordReward rows with its id and a seq from 1 to max. Each
    // step is searched for, so the rows may stand in any order in the table.
    void Records(const ServerSpecData& d) {
        for (RecordType id : base::EnumValues<RecordType>()) {
            if (Find(d.Record, static_cast<int>(id)) == nullptr) {
                Add("Record", static_cast<int>(id), "", "missing (" + base::EnumName(id) + ")");
            }
        }
        for (const auto& r : d.Record) {
            if (r.max < 1) Add("Record", r.id, "max", "must be at least 1");
            // The threshold of the step before. It starts at 0, so the first step must be above 0
            // as well.
            int last = 0;
            for (int seq = 1; seq <= r.max; ++seq) {
                auto it = std::find_if(d.RecordReward.begin(), d.RecordReward.end(), [&](const auto& s) {
                    return s.record_id == r.id && s.seq == seq;
                });
                if (it == d.RecordReward.end()) {
                    Add("Record", r.id, "max", "step " + std::to_string(seq) + " has no RecordReward row");
                    // The threshold stays at the last step found, so a gap does not hide a fall:
                    // 10 at step 1, nothing at step 2 and 5 at step 3 still reports step 3.
                    continue;
                }
                // The progress bar divides by the gap to the previous step.
                if (it->value <= last) {
                    Add("RecordReward", it->id, "value", "must be above the previous step's " + std::to_string(last));
                }
                last = it->value;
            }
        }
        // The record and seq pairs met so far. The search by step stops at the first match, so a
        // repeated step would go unnoticed without this set.
        std::set<std::pair<int, int>> steps;
        for (const auto& s : d.RecordReward) {
            Enum("RecordReward", s.id, "reward_type", s.reward_type);
            if (Find(d.Record, s.record_id) == nullptr) {
                Add("RecordReward", s.id, "record_id", "record " + std::to_string(s.record_id) + " does not exist");
            }
            if (!steps.emplace(s.record_id, s.seq).second) {
                Add("RecordReward", s.id, "seq", "step " + std::to_string(s.seq) + " of record " +
                                                     std::to_string(s.record_id) + " appears twice");
            }
            if (s.reward_type != RewardType::COIN && s.reward_type != RewardType::JEWEL &&
                s.reward_type != RewardType::CARD_RANDOM) {
                Add("RecordReward", s.id, "reward_type", "the records page grants only COIN, JEWEL or CARD_RANDOM");
            }
            if (s.reward_amount <= 0) Add("RecordReward", s.id, "reward_amount", "must be above 0");
        }
    }

    // Asks for any hero of the grade, whatever its gacha flag and rarity, unlike the check for
    // draws in Heroes().
    bool HasHeroOfGrade(const ServerSpecData& d, int grade) {
        return std::any_of(d.Hero.begin(), d.Hero.end(), [&](const HeroMetaData& h) { return h.grade == grade; });
    }

    void Chests(const ServerSpecData& d) {
        for (int id : {60001, 60002}) {
            if (Find(d.Chest, id) == nullptr) Add("Chest", id, "", "missing; the shop opens it");
        }
        for (const auto& c : d.Chest) {
            if (c.reward_count < 1) Add("Chest", c.id, "reward_count", "must be at least 1");
            if (c.value < 0) Add("Chest", c.id, "value", "must not be negative");
            // anyRow tells a chest without rows from one whose rows cannot be drawn. heroRow and
            // the set of types count only rows with a weight above 0.
            bool heroRow = false, anyRow = false;
            std::set<RewardType> types;
            for (const auto& r : d.ChestReward) {
                if (r.chest_id != c.id) continue;
                anyRow = true;
                if (r.weight <= 0) continue;
                if (IsHeroType(r.reward_type)) {
                    heroRow = true;
                } else {
                    types.insert(r.reward_type);
                }
            }
            // A draw of a type already in the list is skipped; only hero rows may repeat.
            if (!anyRow) {
                Add("Chest", c.id, "", "has no ChestReward rows");
            } else if (!heroRow && static_cast<int>(types.size()) < c.reward_count) {
                // Example: a reward_count of 3 with weighted rows for COIN, JEWEL and COIN again
                // has 2 distinct types, so a third reward never joins the list. One weighted hero
                // row lifts the limit.
                Add("Chest", c.id, "reward_count", std::to_string(c.reward_count) + " rewards but only " +
                                                       std::to_string(types.size()) +
                                                       " distinct reward types and no hero row: opening never ends");
            }
        }
        for (const auto& r : d.ChestReward) {
            Enum("ChestReward", r.id, "reward_type", r.reward_type);
            if (Find(d.Chest, r.chest_id) == nullptr) {
                Add("ChestReward", r.id, "chest_id", "chest " + std::to_string(r.chest_id) + " does not exist");
            }
            if (r.weight < 0) Add("ChestReward", r.id, "weight", "must not be negative");
            if (r.reward_min < 0 || r.reward_max < r.reward_min) {
                Add("ChestReward", r.id, "reward_max", "amounts must satisfy 0 <= reward_min <= reward_max");
            }
            // The grade is the number of the reward type minus 998, so 1001, 1002 and 1003 lead to
            // grades 3, 4 and 5. The subtraction is done only after IsHeroType() has accepted the
            // type.
            if (IsHeroType(r.reward_type) && !HasHeroOfGrade(d, static_cast<int>(r.reward_type) - 998)) {
                Add("ChestReward", r.id, "reward_type", "no hero of grade " +
                                                            std::to_string(static_cast<int>(r.reward_type) - 998));
            }
            // Narrower than the Enum() check: a type can be a known enumerator and still not be
            // one that a chest grants.
            bool granted = r.reward_type == RewardType::COIN || r.reward_type == RewardType::JEWEL ||
                           IsHeroType(r.reward_type);
            if (!granted) Add("ChestReward", r.id, "reward_type", "chests grant only COIN, JEWEL and HERO_3 ... HERO_5");
        }
    }

    void TimeRewards(const ServerSpecData& d) {
        for (const auto& t : d.TimeReward) {
            Enum("TimeReward", t.id, "reward_type", t.reward_type);
            // reward_key is looked up as a chest id only for CHEST rewards; for other types it is
            // not checked.
            if (t.reward_type == RewardType::CHEST && Find(d.Chest, t.reward_key) == nullptr) {
                Add("TimeReward", t.id, "reward_key", "chest " + std::to_string(t.reward_key) + " does not exist");
            }
        }
    }

    // Checks one of the two rewards of a row. side is the column prefix, so vip leads to field
    // names such as vip_reward_key. The meaning of key follows the type: a chest id for CHEST, a
    // hero id for CARD, and unchecked for COIN, JEWEL and CARD_RANDOM.
    void LevelRewardSide(const ServerSpecData& d, const LevelRewardMetaData& r, const char* side, RewardType type,
                         int key, int value) {
        std::string prefix = side;
        Enum("LevelReward", r.id, (prefix + "_reward_type").c_str(), type);
        switch (type) {
            case RewardType::COIN:
            case RewardType::JEWEL:
            case RewardType::CARD_RANDOM: break;
            case RewardType::CHEST:
                if (Find(d.Chest, key) == nullptr) {
                    Add("LevelReward", r.id, prefix + "_reward_key", "chest " + std::to_string(key) + " does not exist");
                }
                break;
            case RewardType::CARD:
                if (Find(d.Hero, key) == nullptr) {
                    Add("LevelReward", r.id, prefix + "_reward_key", "hero " + std::to_string(key) + " does not exist");
                }
                break;
            // A number without an enumerator ends up here too and then has two problems, this one
            // and that of Enum().
            default:
                Add("LevelReward", r.id, prefix + "_reward_type",
                    "grants nothing; use COIN, JEWEL, CARD, CARD_RANDOM or CHEST");
        }
        if (value <= 0) Add("LevelReward", r.id, prefix + "_reward_value", "must be above 0");
    }

    void LevelRewards(const ServerSpecData& d) {
        for (const auto& r : d.LevelReward) {
            // The row's gauge divides by both spans.
            if (r.point <= r.last_point) Add("LevelReward", r.id, "last_point", "must be below point");
            // Both conditions together demand last_point < point < next_point. With 10, 20, 20 the
            // upper span would be 0.
            if (r.next_point <= r.point) Add("LevelReward", r.id, "next_point", "must be above point");
            LevelRewardSide(d, r, "nor", r.nor_reward_type, r.nor_reward_key, r.nor_reward_value);
            LevelRewardSide(d, r, "vip", r.vip_reward_type, r.vip_reward_key, r.vip_reward_value);
        }
    }

    // Collects the mission types of each grade, then tests for each grade whether the picks of the
    // lower grades can leave it without an unused type.
    void DailyMissions(const ServerSpecData& d) {
        int top = 0;
        // Sets, because several missions of one type in a grade count as a single choice for the
        // draw.
        std::map<int, std::set<MissionType>> byGrade;
        for (const auto& m : d.DailyMission) {
            Enum("DailyMission", m.id, "type", m.type);
            Enum("DailyMission", m.id, "reward_type", m.reward_type);
            if (m.count < 1) Add("DailyMission", m.id, "count", "must be at least 1");
            top = std::max(top, m.grade);
            byGrade[m.grade].insert(m.type);
        }
        // The draw takes, grade by grade, the first shuffled row whose type is still unused; every
        // order of the shuffle must leave an unused type in every grade.
        for (int grade = 1; grade <= top; ++grade) {
            // The lookup creates an empty set for a grade without rows, which is how a gap below
            // the top grade is found: with missions of grades 1 and 3 only, grade 2 is reported.
            const std::set<MissionType>& own = byGrade[grade];
            if (own.empty()) {
                Add("DailyMission", "grade " + std::to_string(grade), "grade", "no mission of this grade");
                continue;
            }
            std::set<MissionType> used;
            // Tells whether the grades from g up to the one below the tested grade can each pick
            // an unused type so that all types in own end up used. It tries the picks one after
            // another by recursion. Example: grade 1 has A, grade 2 has A and B, grade 3 has B.
            // Grade 1 takes A, grade 2 is left with B, and nothing remains for grade 3, so the
            // result is true.
            std::function<bool(int)> coverable = [&](int g) -> bool {
                // Tested before the next pick, since further picks only add to used: once own is
                // covered it stays covered, whatever the remaining grades take.
                if (std::all_of(own.begin(), own.end(), [&](MissionType t) { return used.count(t) != 0; })) {
                    return true;
                }
                if (g >= grade) return false;
                for (MissionType t : byGrade[g]) {
                    if (used.count(t) != 0) continue;
                    used.insert(t);
                    bool covered = coverable(g + 1);
                    // The pick is taken back before the next one is tried; otherwise the search
                    // would count types that its current path never chose.
                    used.erase(t);
                    if (covered) return true;
                }
                // Also reached when grade g has no unused type left. This path then ends without
                // an answer for the tested grade, and grade g was reported in its own turn of the
                // outer loop.
                return false;
            };
            if (coverable(1)) {
                Add("DailyMission", "grade " + std::to_string(grade), "type",
                    "the draws of lower grades can use up every type of this grade (" + Texts(own) + ")");
            }
        }
    }

    // The items the shop reads by number are looked up by id first; the loop over all rows then
    // checks the enums and the bonus.
    void Shop(const ServerSpecData& d) {
        for (int id : {1, 2, 3}) {
            const ShopMetaData* s = Find(d.Shop, id);
            if (s == nullptr) {
                Add("Shop", id, "", "missing; the shop's coin item " + std::to_string(id) + " reads it");
            } else if (s->price < 0 || s->reward_amount <= 0) {
                Add("Shop", id, "price", "a coin item needs a price of 0 or more and a reward above 0");
            }
        }
        // The gem products need a row and a reward above 0. Unlike for the coin items, their price
        // is not checked.
        for (int id = 10001; id <= 10006; ++id) {
            const ShopMetaData* s = Find(d.Shop, id);
            if (s == nullptr) {
                Add("Shop", id, "", "missing; the shop's gem product " + std::to_string(id) + " reads it");
            } else if (s->reward_amount <= 0) {
                Add("Shop", id, "reward_amount", "must be above 0");
            }
        }
        for (const auto& s : d.Shop) {
            Enum("Shop", s.id, "price_type", s.price_type);
            Enum("Shop", s.id, "reward_type", s.reward_type);
            if (s.bonus < 0) Add("Shop", s.id, "bonus", "must not be negative");
        }
    }

    void DailyShops(const ServerSpecData& d) {
        // Becomes true with the first row that has a weight above 0. One such row is enough, so a
        // table of zero weights gives a single problem for the table and not one per row.
        bool drawable = false;
        for (const auto& s : d.DailyShop) {
            Enum("DailyShop", s.id, "reward_type", s.reward_type);
            Enum("DailyShop", s.id, "price_type", s.price_type);
            if (s.weight < 0) Add("DailyShop", s.id, "weight", "must not be negative");
            drawable = drawable || s.weight > 0;
            if (s.reward_min < 0 || s.reward_max < s.reward_min) {
                Add("DailyShop", s.id, "reward_max", "amounts must satisfy 0 <= reward_min <= reward_max");
            }
            if (s.reward_type == RewardType::CARD_3 && !HasHeroOfGrade(d, 3)) {
                Add("DailyShop", s.id, "reward_type", "no hero of grade 3 to offer cards of");
            }
            if (s.reward_type == RewardType::CARD_4 && !HasHeroOfGrade(d, 4)) {
                Add("DailyShop", s.id, "reward_type", "no hero of grade 4 to offer cards of");
            }
        }
        // A table without rows is left out, as the reading step has already reported why it has
        // none.
        if (!d.DailyShop.empty() && !drawable) Add("DailyShop", "", "weight", "no row has a weight above 0");
    }

    void Languages(const ServerSpecData& d) {
        for (LanguageID id : base::EnumValues<LanguageID>()) {
            const LanguageMetaData* row = Find(d.Language, static_cast<int>(id));
            if (row == nullptr) {
                Add("Language", static_cast<int>(id), "", "missing (" + base::EnumName(id) + ")");
                continue;
            }
            // Pairs each text with its column name, so that an empty text is reported under the
            // column it is missing from.
            std::pair<const char*, const std::string*> columns[] = {
                {"en", &row->en}, {"kr", &row->kr}, {"jp", &row->jp}, {"tc", &row->tc}, {"sc", &row->sc}};
            for (auto [name, text] : columns) {
                if (text->empty()) Add("Language", static_cast<int>(id), name, "empty text");
            }
        }
    }

    // Checks three things in turn: the fixed episode ids, the coverage of the player levels by the
    // episodes, and the data levels that the Level rows give each episode.
    void Episodes(const ServerSpecData& d) {
        for (int id = 80001; id <= 80006; ++id) {
            if (Find(d.Episode, id) == nullptr) Add("Episode", id, "", "missing; the episode art and music use it");
        }
        // Coverage of 1 ... M: GetEpisode takes the first episode holding a level, so ranges must
        // neither overlap nor leave gaps.
        std::vector<const EpisodeMetaData*> sorted;
        // An episode with an invalid range is reported and kept out of the sorted list, because
        // the coverage check relies on s_lv <= max_lv.
        for (const auto& e : d.Episode) {
            if (e.s_lv < 1 || e.max_lv < e.s_lv) {
                Add("Episode", e.id, "max_lv", "levels " + std::to_string(e.s_lv) + " ... " +
                                                   std::to_string(e.max_lv) + " are not a range from 1 up");
            } else {
                sorted.push_back(&e);
            }
        }
        std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->s_lv < b->s_lv; });
        // The first level no episode covers yet. Example: 1 ... 10 moves it to 11; then 12 ... 20
        // reports level 11 as a gap and moves it to 21; then 15 ... 30 overlaps, as 15 is below
        // 21.
        int next = 1;
        for (const EpisodeMetaData* e : sorted) {
            if (e->s_lv > next) {
                Add("Episode", e->id, "s_lv", "levels " + std::to_string(next) + " ... " +
                                                  std::to_string(e->s_lv - 1) + " belong to no episode");
            } else if (e->s_lv < next) {
                Add("Episode", e->id, "s_lv", "overlaps the episode before it (which ends at " +
                                                  std::to_string(next - 1) + ")");
            }
            // The maximum keeps an episode that lies inside an earlier one from moving the mark
            // back: after 1 ... 30, the range 5 ... 10 leaves it at 31.
            next = std::max(next, e->max_lv + 1);
        }

        for (const auto& l : d.Level) {
            Enum("Level", l.id, "reward_type", l.reward_type);
            if (Find(d.Episode, l.e_id) == nullptr) {
                Add("Level", l.id, "e_id", "episode " + std::to_string(l.e_id) + " does not exist");
            }
            if (Find(d.Monster, l.m_id) == nullptr) {
                Add("Level", l.id, "m_id", "monster " + std::to_string(l.m_id) + " does not exist");
            }
            if (l.level < 1) Add("Level", l.id, "level", "data levels start at 1");
            if (l.repeat < 0) Add("Level", l.id, "repeat", "must not be negative");
            if (l.delay < 0 || l.interval < 0) Add("Level", l.id, "delay", "times must not be negative");
            if (l.reward_type != RewardType::NONE && l.reward_type != RewardType::COIN &&
                l.reward_type != RewardType::JEWEL) {
                Add("Level", l.id, "reward_type", "only NONE, COIN or JEWEL; another kind never starts the next level");
            }
        }
        for (const auto& e : d.Episode) {
            std::map<int, int> monstersByLevel;  // data level -> monsters scheduled
            for (const auto& l : d.Level) {
                // A negative repeat counts as 0, so it cannot cancel the monsters of another row
                // in the same level. The entry is created even for 0, which keeps a level without
                // monsters apart from a level without rows.
                if (l.e_id == e.id && l.level >= 1) monstersByLevel[l.level] += std::max(0, l.repeat);
            }
            // Leaving here also protects the next step, which reads the last entry and needs the
            // map to have one.
            if (monstersByLevel.empty()) {
                Add("Episode", e.id, "", "has no Level rows");
                continue;
            }
            // The map is ordered by level, so its last entry is the highest data level. With rows
            // for levels 1 and 3, the loop runs to 3 and reports level 2.
            int last = monstersByLevel.rbegin()->first;
            for (int level = 1; level <= last; ++level) {
                auto it = monstersByLevel.find(level);
                if (it == monstersByLevel.end()) {
                    Add("Episode", e.id, "", "data level " + std::to_string(level) + " has no Level rows");
                } else if (it->second == 0) {
                    Add("Episode", e.id, "", "data level " + std::to_string(level) +
                                                 " schedules no monster and can never be cleared");
                }
            }
            // Compared with the data levels found in the Level rows, not with the player levels
            // s_lv ... max_lv of the episode.
            if (e.repeat_s_lv < 1 || e.repeat_s_lv > last) {
                Add("Episode", e.id, "repeat_s_lv", std::to_string(e.repeat_s_lv) + " is outside the data levels 1 ... " +
                                                        std::to_string(last));
            }
        }
    }

    void Configs(const ServerSpecData& d) {
        for (ConfigType id : base::EnumValues<ConfigType>()) {
            if (Find(d.Config, static_cast<int>(id)) == nullptr) {
                Add("Config", static_cast<int>(id), "", "missing (" + base::EnumName(id) + "); it reads as 0");
            }
        }
        // Goes over the rows, so an id that ConfigType does not know has its value checked too.
        for (const auto& c : d.Config) {
            if (c.value < 0) Add("Config", c.id, "value", "must not be negative");
        }
    }
};

}  // namespace

// Leaves out the parts that are empty. Table Hero, id 10101 and field grade begin the text with
// "Hero 10101 grade: "; a problem without a table begins with "document".
std::string DesignProblem::ToString() const {
    std::string out = table.empty() ? "document" : table;
    if (!id.empty()) out += " " + id;
    if (!field.empty()) out += " " + field;
    return out + ": " + what;
}

// Each call has its own checker and tables, so calls share nothing. When Read() fails, the result
// holds just the problem it added. The list is moved out, as the checker ends with the call.
std::vector<DesignProblem> DesignChecker::Check(std::string_view text) {
    Checker checker;
    ServerSpecData data;
    if (checker.Read(text, data)) checker.CheckAll(data);
    return std::move(checker.problems);
}
