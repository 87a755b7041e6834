// The economy and battle numbers on their worked examples, and the purchase records.
#include <gtest/gtest.h>

#include <set>

#include "base/Debug.h"
#include "PlayerFixture.h"

namespace {

// Builds small documents for single formulas, so each expected number can be followed by hand from
// the constants set in the test. Tests that need the real content load the shipped document
// instead.
class NumbersTest : public PlayerFixture {
protected:
    /// Episodes whose largest max_lv is 300; episode 80001 has data levels 1 … 20 repeating from 11.
    void LoadLevels() {
        ServerSpecData doc;
        EpisodeMetaData first;
        first.id = 80001;
        first.s_lv = 1;
        first.max_lv = 100;
        // Levels past the data repeat the block from 11 to 20, so level 21 uses data level 11
        // again.
        first.repeat_s_lv = 11;
        EpisodeMetaData last = first;
        last.id = 80003;
        // This episode has no level rows. It is there for its max_lv, which makes 300 the largest
        // level and so the length of one round of difficulty.
        last.s_lv = 201;
        last.max_lv = 300;
        doc.Episode = {first, last};
        MonsterMetaData normal, boss;
        normal.id = 30101;
        boss.id = 39001;
        boss.type = MonsterType::BOSS;
        doc.Monster = {normal, boss};
        for (int level = 1; level <= 20; ++level) {
            LevelMetaData row;
            row.id = level;
            row.e_id = 80001;
            row.level = level;
            // Data levels 10 and 20 get the boss monster; the others get the normal one.
            row.m_id = level % 10 == 0 ? 39001 : 30101;
            doc.Level.push_back(row);
        }
        Load(std::move(doc));
    }
};

}  // namespace

TEST_F(NumbersTest, SpawnPriceHalvesBeforeThePowerOfTwo) {
    ServerSpecData doc;
    // The grade factor is 1 + 0.5 × grade, so 1.5 at grade 1 and 2 at grade 2. The counter part is
    // 0.1 × spawn × 10 and is added to a base of 10.
    doc.Config = {Config(ConfigType::SPAWN_PRICE_RATE, 0.1f), Config(ConfigType::SPAWN_UP_PRICE_RATE, 0.5f),
                  Config(ConfigType::MAX_SPAWN_VALUE, 100)};
    Load(std::move(doc));
    // The fourth case fixes the order of the steps. Halving 15 as an integer gives 7 and then 14,
    // whereas halving after the doubling would give 15. Any time left on the buff is enough for
    // the half price.
    struct Case {
        int spawn, grade;
        float half;
        int64_t price;
    } cases[] = {
        {30, 2, 0, 320},     // trunc(2 × (trunc(0.1 × 30 × 10) + 10)) × 4
        {30, 2, 5, 160},     // 80 / 2 × 4
        {500, 1, 0, 330},    // the counter caps at 100: trunc(1.5 × 110) × 2
        {0, 1, 5, 14},       // trunc(1.5 × 10) = 15, halved to 7 (integers), × 2
        {0, 0, 0, 10},
    };
    for (const Case& c : cases) {
        dm->UserData().spawn = c.spawn;
        dm->TimeData().halfSoldier = c.half;
        EXPECT_EQ(dm->GetSpawnPrice(c.grade), c.price) << c.spawn << " " << c.grade << " " << c.half;
    }
}

TEST_F(NumbersTest, MissingConstantsGiveTheBaseAmounts) {
    // An empty document leaves every rate at 0, so only the fixed base amounts remain and no
    // lookup may fail.
    Load(ServerSpecData{});
    EXPECT_EQ(dm->GetSpawnPrice(3), 80);  // 10 × 2^3
    for (int i = 0; i < 200; ++i) {
        // A base of 100 is scaled by a random factor from 0.9 to 1.2.
        const int64_t monster = dm->GetMonsterReward();
        EXPECT_GE(monster, 90);
        EXPECT_LE(monster, 120);
        // A base of 1000 with the same random factor. Level 50 adds nothing because the rate that
        // multiplies it is missing.
        const int64_t clear = dm->GetLevelClearCoinReward(50);
        EXPECT_GE(clear, 900);
        EXPECT_LE(clear, 1200);
    }
    EXPECT_EQ(dm->GetFenceHp(), 1000);
    EXPECT_EQ(dm->GetFenceAtk(), 1000);
    EXPECT_EQ(dm->GetFenceRange(), 8);
    EXPECT_EQ(dm->GetFenceAtkSpeed(), 2);
    // Without any episode there is no largest level to count rounds with, and the difficulty stays
    // at 1.
    EXPECT_EQ(dm->GetDifficulty(), 1);
}

TEST_F(NumbersTest, RewardsStayInsideTheirRandomRange) {
    ServerSpecData doc;
    doc.Config = {Config(ConfigType::MONSTER_REWARD_RATE, 50), Config(ConfigType::MAX_MONSTER_SKILL, 1000),
                  Config(ConfigType::LEVEL_CLEAR_REWARD_RATE, 2)};
    Load(std::move(doc));
    dm->UserData().kill = 5000;  // capped at 1000: 50 × 10 + 100 = 600
    // Collects the smallest and largest value seen. Starting at the opposite extremes makes the
    // first Add set both.
    struct Range {
        int64_t lo = INT64_MAX, hi = INT64_MIN;
        void Add(int64_t v) { lo = std::min(lo, v), hi = std::max(hi, v); }
    } monster, coins, jewels200, jewels500;
    // Enough draws to come near both ends of each range, which the tighter checks on monster and
    // jewels200 depend on.
    for (int i = 0; i < 4000; ++i) {
        monster.Add(dm->GetMonsterReward());
        coins.Add(dm->GetLevelClearCoinReward(10));  // 2 × 110 + 1000 = 1220
        jewels200.Add(dm->GetLevelClearJewelReward(200));
        jewels500.Add(dm->GetLevelClearJewelReward(500));
    }
    // 600 × 0.9 = 540 and 600 × 1.2 = 720. Without the cap on kills the amounts would be far
    // higher.
    EXPECT_GE(monster.lo, 540);
    EXPECT_LE(monster.hi, 720);
    EXPECT_LT(monster.lo, 560);  // the whole range is used
    EXPECT_GT(monster.hi, 700);
    // 1220 × 0.9 = 1098 and 1220 × 1.2 = 1464.
    EXPECT_GE(coins.lo, 1098);
    EXPECT_LE(coins.hi, 1464);
    // The lower end is 40.5, cut to 40.
    EXPECT_GE(jewels200.lo, 40);  // 45 × [0.9, 1.2]
    EXPECT_LE(jewels200.hi, 54);
    EXPECT_LE(jewels200.lo, 41);
    EXPECT_GE(jewels200.hi, 53);
    EXPECT_GE(jewels500.lo, 81);  // capped at 90
    EXPECT_LE(jewels500.hi, 108);
}

TEST_F(NumbersTest, DifficultyAndDataLevelFollowTheEndlessLevel) {
    LoadLevels();
    // One round is 300 levels long and the last level still belongs to it: (300 - 1) / 300 + 1 =
    // 1, while 301 gives 2.
    struct Difficulty {
        int elv, difficulty;
    } difficulties[] = {{1, 1}, {300, 1}, {301, 2}, {600, 2}, {601, 3}};
    for (const auto& c : difficulties) {
        dm->UserData().elv = c.elv;
        EXPECT_EQ(dm->GetDifficulty(), c.difficulty) << c.elv;
    }
    // Levels with their own row are used as they are. Beyond 20 the result is 11 + (level - 1) mod
    // 10, so 25 gives 15 and 31 gives 11. Level 325 is first reduced by 300 to 25.
    struct DataLevel {
        int level, dataLevel;
    } levels[] = {{1, 1}, {20, 20}, {25, 15}, {30, 20}, {31, 11}, {325, 15}, {600, 20}};
    // 600 wraps to 300 (not 0): d = 300, 11 + (299 mod 10) = 20.
    for (const auto& c : levels) EXPECT_EQ(dm->GetDataLevel(80001, c.level), c.dataLevel) << c.level;

    EXPECT_TRUE(dm->IsBossLevel(80001, 10));
    // The boss check goes through the data level, so repeated levels keep their bosses although
    // they have no row of their own.
    EXPECT_TRUE(dm->IsBossLevel(80001, 30));   // data level 20
    EXPECT_FALSE(dm->IsBossLevel(80001, 25));  // data level 15

    MonsterData monster{std::make_shared<MonsterMetaData>(), 3};
    // The spec is held as pointer to const, so the cast is needed to set the attack value. The
    // object itself was created non-const, which makes writing to it legal.
    std::const_pointer_cast<MonsterMetaData>(monster.spec)->atk = 105;
    dm->UserData().elv = 301;
    // Attack 105 at level 3 comes to 136, and level 301 lies in the second round, which doubles
    // it.
    EXPECT_EQ(dm->GetMonsterAtk(monster), 136 * 2);
}

TEST_F(NumbersTest, DataLevelOnTheShippedDocument) {
    LoadShippedDocument();
    // Six episodes of 100 levels, every one authored, so the repeat from 21 never starts.
    EXPECT_EQ(dm->GetDataLevel(80002, 150), 50);
    // Level 151 has its own row, so it must go on to 51 instead of falling back to 21.
    EXPECT_EQ(dm->GetDataLevel(80002, 151), 51);
    EXPECT_EQ(dm->GetDataLevel(80001, 700), 100);  // 700 wraps to 100
    // The rounds are 600 levels long here, so 601 is the first level of the second.
    dm->UserData().elv = 601;
    EXPECT_EQ(dm->GetDifficulty(), 2);
}

TEST_F(NumbersTest, UpgradesAndBuffsFeedTheBattleValues) {
    ServerSpecData doc;
    // Builds an upgrade whose effect grows by inc per level on top of value. With value 0 and
    // level 3 the results below are simply 3 × inc.
    auto upgrade = [](UpgradeID id, float value, float inc) {
        UpgradeMetaData u;
        u.id = static_cast<int>(id);
        u.value = value;
        u.inc_value = inc;
        return u;
    };
    doc.Upgrade = {upgrade(UpgradeID::FENCE_HP_UP_COIN, 0, 0.15f), upgrade(UpgradeID::FENCE_RANGE_UP_COIN, 0, 0.3f),
                   upgrade(UpgradeID::SOLDIER_MERGE_PLUS_1_COIN, 0, 0.01f),
                   upgrade(UpgradeID::SOLDIER_MERGE_PLUS_1_JEWEL, 0, 0.02f)};
    doc.Hero = {Hero(10001, 3, 10, 105)};
    Load(std::move(doc));
    dm->CreateAllData(1);
    for (UpgradeData& u : dm->Upgrades()) u.lv = 3;
    EXPECT_EQ(dm->GetFenceHp(), 1450);    // trunc(0.45 × 1000) + 1000
    EXPECT_EQ(dm->GetFenceRange(), 12);   // trunc(0.9 × 5) + 8
    EXPECT_EQ(dm->GetFenceAtk(), 1000);   // no attack upgrade held
    // The coin and the jewel upgrade add up: 3 × 0.01 + 3 × 0.02.
    EXPECT_FLOAT_EQ(dm->GetSoldierMergePlusRate(), 0.09f);
    // An upgrade the player does not hold counts as 0, so callers need no check of their own.
    EXPECT_EQ(dm->GetUpgradeValue(40003), 0.0f);

    HeroData& hero = dm->Heroes()[0];
    hero.lv = 3;
    SoldierMetaData soldier;
    soldier.atk = 40;
    EXPECT_EQ(dm->GetHeroAtk(hero), 136);
    EXPECT_EQ(dm->GetSoldierAtk(soldier), 40);
    // The buff holds the time left, not a factor. Being above zero is enough to double attack for
    // heroes and soldiers alike.
    dm->TimeData().doubleAtk = 1;
    EXPECT_TRUE(dm->IsDoublePower());
    EXPECT_EQ(dm->GetHeroAtk(hero), 272);
    EXPECT_EQ(dm->GetHeroDef(hero), hero.Def());  // not doubled
    EXPECT_EQ(dm->GetSoldierAtk(soldier), 80);
}

TEST_F(NumbersTest, HeroPricesAndCardNeeds) {
    ServerSpecData doc;
    // One hero for each grade from 3 to 5. The grade sets the price factor of a level: 1024, 2048
    // and 5096 in this order.
    doc.Hero = {Hero(1, 3), Hero(2, 4), Hero(3, 5)};
    Load(std::move(doc));
    dm->CreateAllData(1);
    // The level price is lv × (lv + 1) × the grade's factor × (pow + 1). The tier price, card need
    // and level cap grow with pow + 1 too: tier 1 asks for 100 cards and allows level 60. A hero
    // not yet owned needs 15 cards instead of 50.
    struct Case {
        int heroIndex, lv, pow;
        bool have;
        int64_t levelUp, tierUp;
        int needCards, maxLevel;
    } cases[] = {
        {2, 10, 0, true, 560'560, 4000, 50, 30},    // 10 × 11 × 5096
        {0, 30, 1, true, 1'904'640, 2000, 100, 60}, // 30 × 31 × 1024 × 2
        {1, 90, 2, true, 90 * 91 * 2048 * 3, 6000, 150, 90},
        {1, 1, 0, false, 2 * 2048, 2000, 15, 30},
    };
    for (const Case& c : cases) {
        HeroData& hero = dm->Heroes()[c.heroIndex];
        hero.lv = c.lv;
        hero.pow = c.pow;
        hero.have = c.have;
        EXPECT_EQ(dm->GetHeroLevelUpPrice(hero), c.levelUp) << c.heroIndex;
        EXPECT_EQ(dm->GetHeroTierUpPrice(hero), c.tierUp) << c.heroIndex;
        EXPECT_EQ(dm->GetNeedCardCount(hero), c.needCards) << c.heroIndex;
        EXPECT_EQ(dm->GetHeroMaxLevel(hero), c.maxLevel) << c.heroIndex;
    }
}

TEST_F(NumbersTest, CurrencyChangesAreUncheckedAndTotalBpCountsOwnedHeroes) {
    ServerSpecData doc;
    doc.Hero = {Hero(1, 3, 10, 240), Hero(2, 3, 10, 240)};
    Load(std::move(doc));
    dm->CreateAllData(1);
    dm->AddCoin(300, CurrencyLocation::SHOP);
    // More is spent than is there, and the balance goes to -200 rather than stopping at 0.
    // Checking that the player can pay is up to the caller.
    dm->UseCoin(500, CurrencyLocation::UPGRADE);
    EXPECT_EQ(dm->Coin(), -200);
    dm->AddJewel(7, CurrencyLocation::COUPON);
    dm->UseJewel(2, CurrencyLocation::BUFF);
    EXPECT_EQ(dm->Jewel(), 5);

    dm->Heroes()[0].have = true;
    dm->Heroes()[0].lv = 1;
    // The second hero is not owned, so the total equals the first hero's value alone.
    EXPECT_EQ(dm->GetTotalBp(), dm->Heroes()[0].Bp());
    // Saving the user data first copies the running values into it: total strength, both balances
    // and the app version as a number.
    dm->SaveData(DataType::User, false);
    EXPECT_EQ(dm->UserData().bp, dm->Heroes()[0].Bp());
    EXPECT_EQ(dm->UserData().coin, -200);
    EXPECT_EQ(dm->UserData().jewel, 5);
    EXPECT_EQ(dm->UserData().ver, 1000);  // the test device's version 1.0.0

    dm->AddSoilder(4, 2);
    ASSERT_EQ(dm->SoldierInfo().queue.size(), 1u);
    EXPECT_EQ(dm->SoldierInfo().queue[0].id, 4);
    EXPECT_EQ(dm->SoldierInfo().queue[0].count, 2);
}

TEST_F(NumbersTest, PurchaseRecordsReadTheirShortDatesBack) {
    wallClock().Set(1798030800.0);  // 2026-12-23 13:00 UTC
    // 13:00 UTC plus 12 hours is 01:00 on the next day. The records must use this local date,
    // since a UTC date would read 2026-12-23.
    wallClock().SetOffset(12 * 3600);  // already the 24th locally
    EXPECT_EQ(PlayerClock::ToShortDate(PlayerClock::NowDays()), "2026-12-24");
    EXPECT_FALSE(dm->HasPurchaseRecord(PurchaseProductID::zrn_vip_pass_01));
    EXPECT_FALSE(dm->HasPurchaseRecordToday(PurchaseProductID::zrn_vip_pass_01));

    dm->AddPurchaseRecord(PurchaseProductID::zrn_vip_pass_01);
    dm->AddPurchaseRecord(PurchaseProductID::zrn_shop_jewel_2);
    // Buying the same product twice makes two records, which is what the count relies on.
    dm->AddPurchaseRecord(PurchaseProductID::zrn_shop_jewel_2);
    EXPECT_EQ(dm->PurchaseRecords()[0].id, "zrn_vip_pass_01");
    EXPECT_EQ(dm->PurchaseRecords()[0].time, "2026-12-24");
    EXPECT_TRUE(dm->HasPurchaseRecord(PurchaseProductID::zrn_vip_pass_01));
    EXPECT_EQ(dm->GetPurchaseCount(PurchaseProductID::zrn_shop_jewel_2), 2);
    EXPECT_EQ(dm->GetPurchaseCount(PurchaseProductID::zrn_pack_starter_01), 0);
    EXPECT_TRUE(dm->HasPurchaseRecordToday(PurchaseProductID::zrn_vip_pass_01));
    EXPECT_TRUE(dm->HasPurchaseRecordThisMonth(PurchaseProductID::zrn_vip_pass_01));

    // Eight days after the 24th is the first of January, so day, month and year all change at
    // once.
    wallClock().Advance(8 * 86400.0);  // 2027-01-01: another month and another day of the year
    EXPECT_FALSE(dm->HasPurchaseRecordToday(PurchaseProductID::zrn_vip_pass_01));
    EXPECT_FALSE(dm->HasPurchaseRecordThisMonth(PurchaseProductID::zrn_vip_pass_01));

    // Same day of the year in another year is not today; the last record decides.
    dm->PurchaseRecords().push_back({"zrn_shop_jewel_1", "2026-01-01"});
    // Both dates are the first day of their year, so comparing only the day within the year would
    // wrongly match.
    EXPECT_FALSE(dm->HasPurchaseRecordToday(PurchaseProductID::zrn_shop_jewel_1));
    dm->PurchaseRecords().push_back({"zrn_shop_jewel_1", "2027-01-01"});
    EXPECT_TRUE(dm->HasPurchaseRecordToday(PurchaseProductID::zrn_shop_jewel_1));

    ScopedLogCapture log;
    // A date in another format cannot be read and does not count as today; one warning is logged.
    // As the newest record decides, the valid one from today just before it does not help.
    dm->PurchaseRecords().push_back({"zrn_shop_jewel_1", "1/1/2027"});
    EXPECT_FALSE(dm->HasPurchaseRecordToday(PurchaseProductID::zrn_shop_jewel_1));
    EXPECT_EQ(log.Count(LogType::Warning), 1);
}

TEST_F(NumbersTest, ClockCountsLocalDaysFromYearOne) {
    wallClock().Set(0.0);
    wallClock().SetOffset(0);
    // Day 0 is 0001-01-01, which puts the start of 1970 at day 719162.
    EXPECT_EQ(PlayerClock::NowDays(), 719162);
    EXPECT_EQ(PlayerClock::ToShortDate(719162), "1970-01-01");
    EXPECT_EQ(PlayerClock::ParseShortDate("1970-01-01"), 719162);
    EXPECT_EQ(PlayerClock::ParseShortDate("0001-01-01"), 0);
    // The format is right but the day does not exist, so the result is empty instead of rolling
    // over into March.
    EXPECT_EQ(PlayerClock::ParseShortDate("2026-02-30"), std::nullopt);
    wallClock().Set(86399.0);
    // 86399 s plus an offset of 1 s makes exactly 86400, the first second of the next local day.
    wallClock().SetOffset(1);  // local midnight passed
    EXPECT_EQ(PlayerClock::NowDays(), 719163);
    // A source replaces the wall clock completely: the time and offset set above no longer have
    // any influence.
    PlayerClock::SetSource([] { return int64_t{5} * PlayerClock::SECONDS_PER_DAY + 3; });
    EXPECT_EQ(PlayerClock::NowSeconds(), 5 * 86400 + 3);
    EXPECT_EQ(PlayerClock::NowDays(), 5);
}

TEST_F(NumbersTest, RandomHeroOfAGradeIsUniform) {
    LoadShippedDocument();
    std::map<int, int> counts;
    // With four heroes 750 picks each are expected. The allowed 120 is about five standard
    // deviations.
    for (int i = 0; i < 3000; ++i) {
        const HeroMetaData* hero = dm->GetRandomHero(5);
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->grade, 5);
        ++counts[hero->id];
    }
    EXPECT_EQ(counts.size(), 4u);  // the four grade-5 heroes
    for (const auto& [id, n] : counts) EXPECT_NEAR(n, 750, 120) << id;
    // Here a grade without heroes gives a null pointer, so callers have to check the result before
    // using it.
    EXPECT_EQ(dm->GetRandomHero(6), nullptr);
}
