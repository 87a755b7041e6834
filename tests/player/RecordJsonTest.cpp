// The records' JSON shapes, their derived values and their links to the design rows.
#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>
#include <string>
#include <vector>

#include "base/Base64.h"
#include "base/Debug.h"
#include "base/Json.h"
#include "PlayerFixture.h"
#include "player/HeroDraw.h"
#include "player/HeroProgress.h"

namespace {

using RecordJsonTest = PlayerFixture;

// Checks how player records turn into JSON and back, and which values they compute from their
// design rows. A table of expected member names drives two loops: one reads each kind's JSON into
// a fresh value and writes it again, the other unpacks the text that SaveData left in the
// preference store. Both loops need FillEveryKind first, because the name check looks at the first
// entry of a list. The remaining tests work on a new player or on single records and compare
// levels, prices, steps and load repairs with worked numbers.
struct KindShape {
    DataType kind;
    std::vector<std::string> members;  // of the record, or of a list's entries
};

// The names are compared letter for letter and in this order with what KindToJson writes, so
// renaming, adding or moving a record member fails until the table follows.
const std::vector<KindShape>& Shapes() {
    static const std::vector<KindShape> shapes = {
        {DataType::User,
         {"uid", "ver", "nickName", "profileId", "uLv", "bp", "coin", "jewel", "accSpawn", "cTime", "lstRestT",
          "rwdRestT", "lstLogin", "accLogin", "nextNChestT", "episode", "elv", "bestlv", "soMaxLv", "dailyTime",
          "contCnt", "spawn", "kill", "tuto", "nickChanaged", "chestCount", "eliteCount", "spawnId", "evloginRewared",
          "eventLogin"}},
        {DataType::Time, {"doubleAtk", "doubleCoin", "halfSoldier", "nextReturn"}},
        {DataType::Hero, {"id", "lv", "skillLv", "pow", "have", "card", "slot", "state", "Bp"}},
        {DataType::SoldierInfo, {"tileInfo", "queue"}},
        {DataType::Upgrade, {"id", "lv"}},
        {DataType::Record, {"id", "cur", "seq", "rewardSeq"}},
        {DataType::LevelReward, {"id", "nor", "vip"}},
        {DataType::TimeReward, {"id", "rewarded"}},
        {DataType::DailyMission, {"id", "cur", "opended", "rewarded", "finished"}},
        {DataType::DailyShop, {"id", "count", "level", "key", "purchased"}},
        {DataType::PurchaseRecord, {"id", "time"}},
    };
    return shapes;
}

// rapidjson keeps members in the order of the text, which is what makes the order check possible.
// The value must be an object; the names are copied, so they outlive the document.
std::vector<std::string> MemberNames(const rapidjson::Value& object) {
    std::vector<std::string> names;
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) names.emplace_back(it->name.GetString());
    return names;
}

/// A raw DEFLATE stream inflated with zlib itself (no header, window bits −15).
std::optional<std::string> ZlibInflateRaw(const std::string& stream) {
    // Zeroing the struct leaves the allocator fields null, which tells zlib to use its own.
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return std::nullopt;
    std::string out;
    char buffer[4096];
    // zlib's input pointer is not const by default, hence the cast; inflate only reads from it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    int rc = Z_OK;
    // Each turn offers an empty 4096-byte buffer and keeps the part that was filled: 10000 bytes
    // of text arrive as 4096, 4096 and 1808. Input that is cut short cannot loop forever, because
    // inflate returns Z_BUF_ERROR once it can make no progress.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    // Only a stream that reached its end marker counts; cut or damaged input gives no value, not
    // the part decoded so far.
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

/// What loading does after reading a list: every entry finds its design row again.
template <class T>
void Relink(T& value) {
    // Chosen at compile time: a value that is no list, such as UserData, or a list whose entries
    // have no UpdateSpecData passes through unchanged. For heroes the step matters to the round
    // trip, since Bp is written from the design row and not read back from the text.
    if constexpr (requires { value.front().UpdateSpecData(); }) {
        for (auto& entry : value) entry.UpdateSpecData();
    }
}

/// A new player on the shipped document with one entry in each list that starts empty.
void FillEveryKind(DataManager& dm) {
    // A new player has no placed soldiers and no purchases, so without the additions below there
    // would be no first entry to look at in those lists.
    dm.CreateAllData(4242);
    dm.SoldierInfo().tileInfo.push_back({3, 7});
    dm.AddSoilder(2, 5);
    dm.AddPurchaseRecord(PurchaseProductID::zrn_vip_pass_01);
    // The save also raises the levels in memory. Relink raises a hero's level 0 to 1 as well, so
    // without this the text before and after the round trip would differ.
    dm.SaveData(DataType::All, false);  // as stored: heroes floored to level 1
}

}  // namespace

TEST_F(RecordJsonTest, EveryKindWritesItsMembersInOrderAndReadsBackToTheSameText) {
    LoadShippedDocument();
    FillEveryKind(*dm);
    for (const KindShape& shape : Shapes()) {
        SCOPED_TRACE(base::EnumName(shape.kind));
        const std::string text = dm->KindToJson(shape.kind);
        rapidjson::Document doc;
        ASSERT_FALSE(doc.Parse(text.c_str()).HasParseError());
        // Lists are judged by their first entry, single records by themselves.
        const rapidjson::Value& first = doc.IsArray() ? doc[0] : doc;
        EXPECT_EQ(MemberNames(first), shape.members);

        // Read into a fresh value of the same kind and write again.
        std::string again;
        // The kind is known only at run time but the C++ type must be fixed at compile time, so
        // each kind gets its own case. A kind added to the table and not here ends in FAIL.
        switch (shape.kind) {
// The braces give each case its own `value`. A failed ASSERT_TRUE returns from the whole test, so
// the kinds after it are not tried.
#define ROUND_TRIP(KIND, TYPE)                      \
    case DataType::KIND: {                          \
        TYPE value{};                               \
        ASSERT_TRUE(base::FromJson(text, value));   \
        Relink(value);                              \
        again = base::ToJson(value);                \
        break;                                      \
    }
            ROUND_TRIP(User, UserData)
            ROUND_TRIP(Time, TimeData)
            ROUND_TRIP(Hero, std::vector<HeroData>)
            ROUND_TRIP(SoldierInfo, SoldierInfoData)
            ROUND_TRIP(Upgrade, std::vector<UpgradeData>)
            ROUND_TRIP(Record, std::vector<RecordData>)
            ROUND_TRIP(LevelReward, std::vector<LevelRewardData>)
            ROUND_TRIP(TimeReward, std::vector<TimeRewardData>)
            ROUND_TRIP(DailyMission, std::vector<DailyMissionData>)
            ROUND_TRIP(DailyShop, std::vector<DailyShopData>)
            ROUND_TRIP(PurchaseRecord, std::vector<PurchaseRecord>)
#undef ROUND_TRIP
            default: FAIL();
        }
        // Comparing the whole text covers values, member order and number format at once,
        // including the Bp that was computed anew.
        EXPECT_EQ(again, text);
    }
    // SoldierInfo is a single object, so the table checks just its two outer names; the entries of
    // its inner lists are checked here.
    rapidjson::Document soldiers;
    soldiers.Parse(dm->KindToJson(DataType::SoldierInfo).c_str());
    EXPECT_EQ(MemberNames(soldiers["tileInfo"][0]), (std::vector<std::string>{"index", "soldierId"}));
    EXPECT_EQ(MemberNames(soldiers["queue"][0]), (std::vector<std::string>{"id", "count"}));
}

TEST_F(RecordJsonTest, StoredKindsAreRawDeflateJsonWithTheRecordMembers) {
    LoadShippedDocument();
    FillEveryKind(*dm);
    for (const KindShape& shape : Shapes()) {
        SCOPED_TRACE(base::EnumName(shape.kind));
        // The storage key is the name of the Pref value that KindKey gives for the kind.
        std::optional<std::string> stored = Preference::Store().GetString(base::EnumName(DataManager::KindKey(shape.kind)));
        ASSERT_TRUE(stored);
        std::optional<std::string> stream = base::Base64Decode(*stored);
        ASSERT_TRUE(stream);
        // Unpacking with zlib directly checks the stored format itself: Base64 around a bare
        // DEFLATE stream around JSON.
        std::optional<std::string> json = ZlibInflateRaw(*stream);
        ASSERT_TRUE(json);
        rapidjson::Document doc;
        ASSERT_FALSE(doc.Parse(json->c_str()).HasParseError());
        EXPECT_EQ(MemberNames(doc.IsArray() ? doc[0] : doc), shape.members);
        // Nothing changes between the save in FillEveryKind and this line, so the stored text must
        // equal what the manager would write now.
        EXPECT_EQ(*json, dm->KindToJson(shape.kind));
    }
}

TEST_F(RecordJsonTest, NewPlayerHasTheDefaultsAndOneEntryPerDesignRow) {
    LoadShippedDocument();
    // The clock has to be set before CreateAllData, which stamps cTime. The offset is in seconds:
    // 13:00 UTC plus 9 × 3600 gives the 22:00 expected below.
    wallClock().Set(1798030800.0);  // 2026-12-23 13:00:00 UTC
    wallClock().SetOffset(9 * 3600);
    dm->CreateAllData(77);
    const UserData& user = dm->UserData();
    EXPECT_EQ(user.uid, 77);
    EXPECT_EQ(user.nickName, "플레이어77");
    EXPECT_EQ(user.cTime, "2026-12-23 22:00:00");
    EXPECT_EQ(user.episode, 80001);
    EXPECT_EQ(user.profileId, 1);
    EXPECT_EQ(user.bestlv, 1);
    EXPECT_EQ(user.chestCount, 10);
    EXPECT_EQ(user.eliteCount, 10);
    EXPECT_EQ(dm->Coin(), 0);
    EXPECT_EQ(base::ToJson(dm->TimeData()), R"({"doubleAtk":0,"doubleCoin":0,"halfSoldier":0,"nextReturn":0})");
    // Stops the test on a mismatch, because the loop uses the same index in both lists.
    ASSERT_EQ(dm->Heroes().size(), spec->Heros().size());
    for (size_t i = 0; i < dm->Heroes().size(); ++i) {
        const HeroData& hero = dm->Heroes()[i];
        EXPECT_EQ(hero.id, spec->Heros()[i].id);
        // Compares addresses: the hero points at the row held by the SpecDataManager, not at a
        // copy of it.
        EXPECT_EQ(hero.Spec(), &spec->Heros()[i]);
        EXPECT_FALSE(hero.have);
        EXPECT_EQ(hero.slot, -1);
    }
    EXPECT_EQ(dm->Upgrades().size(), spec->Upgrades().size());
    EXPECT_EQ(dm->Records().size(), spec->Records().size());
    EXPECT_EQ(dm->Records()[0].StepSpec()->seq, 1);
    EXPECT_EQ(dm->LevelRewards().size(), spec->PointRewards().size());
    EXPECT_EQ(dm->LevelRewards()[0].nor, "N");
    EXPECT_EQ(dm->TimeRewards().size(), spec->TimeRewards().size());
    EXPECT_FALSE(dm->DailyMissions().empty());
    EXPECT_FALSE(dm->DailyShops().empty());
    EXPECT_TRUE(dm->PurchaseRecords().empty());
    EXPECT_TRUE(dm->SoldierInfo().tileInfo.empty());
}

TEST_F(RecordJsonTest, HeroValuesGrowInFloatsAndTruncate) {
    ServerSpecData doc;
    HeroMetaData a = Hero(10001, 3, 10, 105);
    HeroMetaData b = Hero(10002, 4);
    b.atk = 240;
    b.def = 100;
    b.hp = 1005;
    doc.Hero = {a, b};
    Load(std::move(doc));

    // Attack grows by a tenth of the base value per level, and pow does not enter it: level 3
    // gives 105 + 31 = 136, level 4 gives 105 + 42 = 147. Pow counts towards the stars instead, 3
    // + 1 = 4.
    HeroData hero(spec->Heros()[0]);
    hero.lv = 3;
    hero.pow = 1;
    EXPECT_EQ(hero.Atk(), 136);  // 105 + trunc(10.5 × 3)
    EXPECT_EQ(hero.NextAtk(), 147);
    EXPECT_EQ(hero.Star(), 4);
    EXPECT_EQ(hero.StarMax(), 6);
    EXPECT_EQ(hero.GetName(), "영웅10001");

    HeroData flat(spec->Heros()[1]);  // level 0: the design values themselves
    // The terms are a tenth of def, 0.02 of atk and a tenth of hp, each truncated by itself.
    // Truncating the sum 115.3 instead would give 115.
    EXPECT_EQ(flat.Bp(), 114);        // 10 + trunc(4.8) + trunc(100.5)
}

TEST_F(RecordJsonTest, HeroStateIsNamedBpIsWrittenOnlyAndLevelIsFloored) {
    ServerSpecData doc;
    doc.Hero = {Hero(10001, 3)};
    Load(std::move(doc));

    HeroData fresh(spec->Heros()[0]);
    const std::string text = base::ToJson(fresh);
    EXPECT_NE(text.find(R"("state":"NONE")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("Bp":)"), std::string::npos) << text;

    std::vector<HeroData> heroes;
    // One text covers several reading rules: "ID" is accepted for id, a state may be a number, and
    // the written-only Bp and an unknown member are ignored.
    ASSERT_TRUE(base::FromJson(R"([{"ID":10001,"lv":0,"state":1,"Bp":99999,"unknown":true}])", heroes));
    ASSERT_EQ(heroes.size(), 1u);
    EXPECT_EQ(heroes[0].state, HeroState::DECK);
    EXPECT_EQ(heroes[0].skillLv, 1);  // missing member: default
    // Finds the row by id and raises level 0 to 1, so the values below are those of level 1.
    heroes[0].UpdateSpecData();
    EXPECT_EQ(heroes[0].lv, 1);
    // 27, 110 and 1100 give 2 + 2 + 110.
    EXPECT_EQ(heroes[0].Bp(), 114);  // from the row at level 1 (27, 110, 1100), not from the text

    // A state name is matched without regard to case, though it is written in capitals.
    HeroData named;
    ASSERT_TRUE(base::FromJson(R"({"state":"deck"})", named));
    EXPECT_EQ(named.state, HeroState::DECK);
}

TEST_F(RecordJsonTest, UserLoadRulesRepairEpisodeAndProfile) {
    struct Case {
        const char* json;
        int episode;
        int profileId;
    } cases[] = {
        {R"({"uid":1})", 80001, 1},
        {R"({"uid":1,"episode":0,"profileId":0})", 80001, 1},
        {R"({"uid":1,"episode":80003,"profileId":10205})", 80003, 10205},
    };
    // A missing and a zero value end the same way, at the values a new player starts with; values
    // already set stay as they are.
    for (const Case& c : cases) {
        UserData user;
        ASSERT_TRUE(base::FromJson(c.json, user));
        user.ApplyLoadRules();
        EXPECT_EQ(user.episode, c.episode) << c.json;
        EXPECT_EQ(user.profileId, c.profileId) << c.json;
    }
}

TEST_F(RecordJsonTest, UpgradeValueAndPriceFollowTheLevel) {
    ServerSpecData doc;
    UpgradeMetaData up;
    up.id = 40101;
    up.value = 0.5f;
    up.inc_value = 0.25f;
    up.price = 1000;
    up.inc_price = 400;
    doc.Upgrade = {up};
    Load(std::move(doc));

    // The value is 0.5 + 0.25 × lv, and AddValue is the grown part alone. The price is 1000 + 400
    // × (lv − 1), so level 0 gives 600 and level 4 gives 2200. These floats are exact in binary,
    // which is why plain equality works.
    UpgradeData upgrade(spec->Upgrades()[0]);
    EXPECT_EQ(upgrade.Value(), 0.5f);
    EXPECT_EQ(upgrade.AddValue(), 0.0f);
    EXPECT_EQ(upgrade.Price(), 600.0f);  // what the first purchase costs
    upgrade.lv = 1;
    EXPECT_EQ(upgrade.Price(), 1000.0f);
    upgrade.lv = 4;
    EXPECT_EQ(upgrade.Value(), 1.5f);
    EXPECT_EQ(upgrade.AddValue(), 1.0f);
    EXPECT_EQ(upgrade.Price(), 2200.0f);
}

TEST_F(RecordJsonTest, RecordStepsClearRateAndDone) {
    ServerSpecData doc;
    RecordMetaData rec;
    rec.id = 50006;
    rec.max = 2;
    doc.Record = {rec};
    for (int seq : {1, 2}) {
        RecordRewardMetaData step;
        step.id = 51600 + seq;
        step.record_id = 50006;
        step.seq = seq;
        step.value = seq == 1 ? 100 : 500;
        doc.RecordReward.push_back(step);
    }
    Load(std::move(doc));

    // The record starts on step 1 with a target of 100, so 50 fills half of the bar.
    RecordData record(spec->Records()[0]);
    record.cur = 50;
    EXPECT_FALSE(record.Clear());
    EXPECT_FLOAT_EQ(record.Rate(), 0.5f);
    record.cur = 100;
    EXPECT_TRUE(record.Clear());
    // Taking the reward marks step 1 as rewarded and moves on to step 2, whose target of 500 is
    // not yet met.
    record.TakeStepReward();
    EXPECT_EQ(record.seq, 2);
    EXPECT_EQ(record.rewardSeq, 1);
    EXPECT_FALSE(record.Clear());
    EXPECT_FLOAT_EQ(record.Rate(), 0.0f);  // the second bar starts at the first step's value
    record.cur = 300;
    // cur is a running total: (300 − 100) / (500 − 100) = 0.5.
    EXPECT_FLOAT_EQ(record.Rate(), 0.5f);
    record.cur = 500;
    EXPECT_TRUE(record.Clear());
    // Reaching the last target is not enough; the record is done once that reward is taken too.
    EXPECT_FALSE(record.IsDone());
    record.TakeStepReward();
    // Step 2 is the maximum, so seq stays there. Clear turns false although cur still meets the
    // target, so the last reward is not offered twice.
    EXPECT_EQ(record.seq, 2);
    EXPECT_TRUE(record.IsDone());
    EXPECT_FALSE(record.Clear());

    // A loaded record finds its step again.
    RecordData loaded;
    ASSERT_TRUE(base::FromJson(R"({"id":50006,"cur":120,"seq":2,"rewardSeq":1})", loaded));
    loaded.UpdateSpecData();
    EXPECT_EQ(loaded.StepSpec()->value, 500);
    // Step 2 again starts at 100: (120 − 100) / 400 = 0.05.
    EXPECT_FLOAT_EQ(loaded.Rate(), 0.05f);
}

TEST_F(RecordJsonTest, AnIdTheDesignLacksKeepsNoRowWarnsOnceAndIsSkipped) {
    LoadShippedDocument();
    dm->CreateAllData(1);
    HeroData orphan;
    ASSERT_TRUE(base::FromJson(R"({"id":99999,"lv":7,"have":true,"card":40})", orphan));
    {
        // This capture ends with the block, so the warning expected here is counted apart from the
        // later calls.
        ScopedLogCapture log;
        orphan.UpdateSpecData();
        EXPECT_EQ(log.Count(LogType::Warning), 1);
        EXPECT_TRUE(log.Contains("HeroData 99999"));
    }
    EXPECT_EQ(orphan.Spec(), nullptr);
    EXPECT_EQ(orphan.Atk(), 0);
    dm->Heroes().push_back(orphan);
    // A reference into the vector, taken after the push because growing the list may move its
    // entries. Nothing may be added to the list while it is in use.
    HeroData& kept = dm->Heroes().back();

    ScopedLogCapture quiet;
    // With plenty of both currencies, a refusal below comes from the absent design row and not
    // from the price.
    dm->AddCoin(1'000'000'000, CurrencyLocation::NONE);
    dm->AddJewel(1'000'000, CurrencyLocation::NONE);
    EXPECT_EQ(HeroProgress::LevelUp(kept).outcome, HeroProgress::Outcome::NoDesignRow);
    EXPECT_EQ(HeroProgress::SkillUp(kept).outcome, HeroProgress::Outcome::NoDesignRow);
    EXPECT_EQ(HeroProgress::TierUp(kept).outcome, HeroProgress::Outcome::NoDesignRow);
    EXPECT_EQ(kept.lv, 7);
    // A new player owns no hero and the orphan has no row to compute from, so the total is 0.
    EXPECT_EQ(dm->GetTotalBp(), 0);
    EXPECT_EQ(HeroProgress::GetSkillDescription(kept), "");
    for (int i = 0; i < 50; ++i) HeroDraw::OpenChest(60203);  // grade-4/5 slots never pick the orphan
    EXPECT_EQ(dm->Heroes().back().card, 40);

    // It is still saved as it was loaded.
    dm->SaveData(DataType::Hero, false);
    // The entry keeps its id and level in the text, so progress is not lost while the design lacks
    // the row.
    EXPECT_NE(dm->KindToJson(DataType::Hero).find(R"({"id":99999,"lv":7)"), std::string::npos);
    // Read before the upgrade below causes a warning of its own: of the calls on an orphan, only
    // UpdateSpecData reports it.
    EXPECT_EQ(quiet.Count(LogType::Warning), 0);

    UpgradeData upgrade;
    upgrade.id = 49999;
    ScopedLogCapture log;
    upgrade.UpdateSpecData();
    EXPECT_EQ(log.Count(LogType::Warning), 1);
    EXPECT_EQ(upgrade.Value(), 0.0f);
}
