// The daily lists, the away-time counter and record progress.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "PlayerFixture.h"

namespace {

// Loads small handwritten tables or the shipped document and checks what the data manager and the
// record manager make of them. Tables must be loaded before player data is created or lists are
// refreshed. Random draws are repeated over many simulated days and tested against limits, or the
// tables are built so that only one result is possible. PlayerHooks and PlayerClock are given
// lambdas, so server saves, UI refreshes and the current time stay under the test's control.
class DailyTest : public PlayerFixture {
protected:
    // The maximum is exclusive, so the default bounds 1 and 2 leave 1 as the only count.
    static DailyShopMetaData ShopRow(int id, RewardType type, int weight, int min = 1, int max = 2) {
        DailyShopMetaData row;
        row.id = id;
        row.reward_type = type;
        row.weight = weight;
        row.reward_min = min;
        row.reward_max = max;
        return row;
    }
    static DailyMissionMetaData Mission(int id, int grade, MissionType type) {
        DailyMissionMetaData row;
        row.id = id;
        row.grade = grade;
        row.type = type;
        // A goal above zero, so a newly drawn mission with cur at 0 does not start out as cleared.
        row.count = 10;
        return row;
    }
    /// Records: MONSTER with steps 100 and 500.
    void LoadRecords() {
        ServerSpecData doc;
        RecordMetaData rec;
        rec.id = static_cast<int>(RecordType::MONSTER);
        rec.max = 2;
        // The only record row, so the player data created below has MONSTER and no BOSS, which the
        // progress test uses as its missing record.
        doc.Record = {rec};
        for (int seq : {1, 2}) {
            RecordRewardMetaData step;
            step.record_id = rec.id;
            step.seq = seq;
            step.value = seq == 1 ? 100 : 500;
            doc.RecordReward.push_back(step);
        }
        Load(std::move(doc));
        dm->CreateAllData(1);
        dm->SetDataLoaded();
    }
    /// Every kind list sent to the server, in order.
    std::vector<std::vector<DataType>>& CaptureServerSaves() {
        // Reporting the server as ready lets saves go on to the saveDataAll hook, which notes the
        // kinds and sends nothing.
        PlayerHooks::Get().serverReady = [] { return true; };
        PlayerHooks::Get().saveDataAll = [this](std::vector<SavedKind> kinds, auto) { sent.push_back(FlagsOf(kinds)); };
        // Returned by reference, so a test sees later saves as they come in and can clear the list
        // between cases.
        return sent;
    }
    std::vector<std::vector<DataType>> sent;
};

}  // namespace

// A row's weight acts as its number of entries in the draw: 100 for the coin row and one for each
// of the eleven card rows. With coins limited to one offer, exactly 1 + 11 = 12 entries are
// allowed, so each day gives the same rows whatever the order of drawing.
TEST_F(DailyTest, DailyShopTakesOneCoinOfferAmongHeavyCoinRows) {
    ServerSpecData doc;
    doc.Hero = {Hero(10001, 3), Hero(10002, 3), Hero(10004, 4)};
    doc.DailyShop.push_back(ShopRow(93001, RewardType::COIN, 100, 5, 10));
    for (int i = 0; i < 11; ++i) doc.DailyShop.push_back(ShopRow(93010 + i, RewardType::CARD_4, 1, 2, 2));
    Load(std::move(doc));
    for (int day = 0; day < 50; ++day) {
        const std::vector<DailyShopData> offers = dm->CreateDailyShopDatas();
        EXPECT_EQ(offers.size(), 12u);  // one coin offer and the eleven card rows
        int coins = 0;
        for (size_t i = 0; i < offers.size(); ++i) {
            if (i > 0) {
                EXPECT_LT(offers[i - 1].id, offers[i].id);  // sorted by row id
            }
            const DailyShopData& offer = offers[i];
            EXPECT_EQ(offer.Spec()->id, offer.id);
            EXPECT_FALSE(offer.purchased);
            EXPECT_EQ(offer.level, 0);
            if (offer.Spec()->reward_type == RewardType::COIN) {
                ++coins;
                EXPECT_GE(offer.count, 5);
                EXPECT_LE(offer.count, 9);  // the maximum is never drawn
                // Only card offers name a hero in their key; a coin offer keeps 0.
                EXPECT_EQ(offer.key, 0);
            } else {
                EXPECT_EQ(offer.count, 2);       // equal bounds give that value
                EXPECT_EQ(offer.key, 10004);     // the only grade-4 hero
            }
        }
        EXPECT_EQ(coins, 1);
    }
}

// The weights give 3 + 3 + 3 + 2 = 11 entries. Coin, jewel and grade-three card may each be taken
// once, while the chest has no such limit and uses both of its entries, which makes 1 + 1 + 1 + 2
// = 5 offers.
TEST_F(DailyTest, DailyShopLimitsCoinJewelAndGradeThreeCardsButRepeatsOtherRows) {
    ServerSpecData doc;
    doc.Hero = {Hero(10001, 3), Hero(10004, 4)};
    doc.DailyShop = {ShopRow(1, RewardType::COIN, 3), ShopRow(2, RewardType::JEWEL, 3),
                     ShopRow(3, RewardType::CARD_3, 3), ShopRow(4, RewardType::CHEST, 2)};
    Load(std::move(doc));
    const std::vector<DailyShopData> offers = dm->CreateDailyShopDatas();
    ASSERT_EQ(offers.size(), 5u);  // fewer than 12 allowed entries: a shorter list
    EXPECT_EQ(offers[0].id, 1);
    EXPECT_EQ(offers[1].id, 2);
    EXPECT_EQ(offers[2].id, 3);
    EXPECT_EQ(offers[2].key, 10001);
    EXPECT_EQ(offers[3].id, 4);
    EXPECT_EQ(offers[4].id, 4);
    EXPECT_EQ(offers[3].key, 0);
}

TEST_F(DailyTest, ShippedDailyShopStaysWithinItsCaps) {
    LoadShippedDocument();
    std::set<int> counts;
    for (int day = 0; day < 100; ++day) {
        dm->RefreshDailyShop();
        const auto& offers = dm->DailyShops();
        EXPECT_LE(offers.size(), 12u);
        std::map<RewardType, int> types;
        for (const DailyShopData& offer : offers) {
            const RewardType type = offer.Spec()->reward_type;
            ++types[type];
            if (type == RewardType::CARD_3 || type == RewardType::CARD_4) {
                const HeroMetaData* hero = spec->GetHeroMeta(offer.key);
                ASSERT_NE(hero, nullptr);
                // The card type fixes the grade of the hero it is for, so a CARD_3 offer must
                // never point to a grade 4 hero.
                EXPECT_EQ(hero->grade, type == RewardType::CARD_3 ? 3 : 4);
            }
            if (offer.id == 93002) counts.insert(offer.count);
        }
        // Looking up a type that was not offered adds it to the map with 0, so a day without coins
        // passes as well.
        EXPECT_LE(types[RewardType::COIN], 1);
        EXPECT_LE(types[RewardType::JEWEL], 1);
        EXPECT_LE(types[RewardType::CARD_3], 1);
    }
    // A std::set is ordered, so its first and last elements are the smallest and largest count
    // seen for row 93002 over all the days.
    EXPECT_EQ(*counts.begin(), 10);
    EXPECT_EQ(*counts.rbegin(), 30);  // [10, 31)
}

// The draw is random but the table leaves one result. Grade 1 has only STAGE, so grade 2 must take
// BUFF, and grade 3 is left with GET_COIN because its other two types are already used.
TEST_F(DailyTest, DailyMissionsTakeOneMissionPerGradeWithDistinctTypes) {
    ServerSpecData doc;
    doc.DailyMission = {Mission(1, 1, MissionType::STAGE), Mission(2, 2, MissionType::STAGE),
                        Mission(3, 2, MissionType::BUFF), Mission(4, 3, MissionType::BUFF),
                        Mission(5, 3, MissionType::STAGE), Mission(6, 3, MissionType::GET_COIN)};
    Load(std::move(doc));
    for (int day = 0; day < 30; ++day) {
        dm->RefreshDailyMission();
        const auto& missions = dm->DailyMissions();
        ASSERT_EQ(missions.size(), 3u);
        std::set<MissionType> types;
        for (size_t i = 0; i < missions.size(); ++i) {
            EXPECT_EQ(missions[i].Spec()->grade, static_cast<int>(i) + 1);
            EXPECT_EQ(missions[i].cur, 0);
            EXPECT_FALSE(missions[i].Clear());
            types.insert(missions[i].Spec()->type);
        }
        EXPECT_EQ(types.size(), 3u);
        EXPECT_EQ(missions[0].id, 1);
        EXPECT_EQ(missions[1].id, 3);  // grade 2 cannot repeat STAGE
    }

    // With no missions in the tables, the refresh has to clear the list drawn before and not keep
    // it.
    Load(ServerSpecData{});
    dm->RefreshDailyMission();
    EXPECT_TRUE(dm->DailyMissions().empty());
}

TEST_F(DailyTest, TimeRewardsRenewWithTheDailyTime) {
    LoadShippedDocument();
    dm->CreateAllData(1);
    // Marks a reward as taken and sets a non-zero daily time first, so the reset of both can be
    // seen.
    dm->TimeRewards()[0].rewarded = "Y";
    dm->UserData().dailyTime = 1234;
    dm->RefreshTimeReward();
    EXPECT_EQ(dm->UserData().dailyTime, 0);
    ASSERT_EQ(dm->TimeRewards().size(), spec->TimeRewards().size());
    for (size_t i = 0; i < dm->TimeRewards().size(); ++i) {
        EXPECT_EQ(dm->TimeRewards()[i].id, spec->TimeRewards()[i].id);
        EXPECT_EQ(dm->TimeRewards()[i].rewarded, "N");
    }
}

TEST_F(DailyTest, RestTimeAddsTheTimeAwayUpToThreeDays) {
    LoadShippedDocument();
    dm->CreateAllData(1);
    dm->SetDataLoaded();
    auto& sends = CaptureServerSaves();
    int refreshes = 0;
    PlayerHooks::Get().refreshGameUI = [&] { ++refreshes; };
    // A fixed time in seconds; the clock source returns it on each call, so the differences in the
    // cases below are exact.
    const int64_t now = 739000LL * 86400;
    PlayerClock::SetSource([&] { return now; });
    // lstRestT is the moment the player left, with 0 for nothing pending, and rwdRestT is the time
    // credited so far. In the second case 255600 + 7200 = 262800 seconds is cut to 259200, which
    // is three days. When the credit is already full, lstRestT is kept and nothing is saved; a
    // moment in the future adds nothing but is still cleared and saved.
    struct Case {
        int64_t lstRestT, rwdRestT;
        int64_t rwdAfter, lstAfter;
        bool saved;
    } cases[] = {
        {now - 36000, 0, 36000, 0, true},                               // ten hours away
        {now - 7200, 2 * 86400 + 23 * 3600, 259200, 0, true},           // capped at three days
        {now - 100, 259200, 259200, now - 100, false},                  // full: the return stays pending
        {0, 500, 500, 0, false},                                        // nothing pending
        {now + 600, 500, 500, 0, true},                                 // clock set back: nothing credited
    };
    for (const Case& c : cases) {
        // Makes the count below belong to this case alone; refreshes is left to add up over all of
        // them.
        sends.clear();
        dm->UserData().lstRestT = c.lstRestT;
        dm->UserData().rwdRestT = c.rwdRestT;
        dm->UpdateRestTime();
        EXPECT_EQ(dm->UserData().rwdRestT, c.rwdAfter) << c.lstRestT;
        EXPECT_EQ(dm->UserData().lstRestT, c.lstAfter) << c.lstRestT;
        EXPECT_EQ(sends.size(), c.saved ? 1u : 0u) << c.lstRestT;
        if (c.saved) {
            EXPECT_EQ(sends[0], std::vector<DataType>{DataType::User});
        }
    }
    // One refresh for each of the three cases that saved; the two that changed nothing cause none.
    EXPECT_EQ(refreshes, 3);
}

TEST_F(DailyTest, RecordProgressSavesOnlyWhenTheStepBecomesClaimable) {
    LoadRecords();
    auto& sends = CaptureServerSaves();
    // Refers to the player's own row, so the changes made by ReportRecord can be read through it.
    RecordData& record = *dm->GetRecord(RecordType::MONSTER);
    // One short of the first step, so the next report of 1 lands exactly on 100 and shows that
    // reaching the value is enough.
    record.cur = 99;
    RecordManager::ReportRecord(RecordType::MONSTER, 1);
    EXPECT_EQ(record.cur, 100);
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0], std::vector<DataType>{DataType::Record});
    RecordManager::ReportRecord(RecordType::MONSTER, 1);
    EXPECT_EQ(record.cur, 101);
    EXPECT_EQ(sends.size(), 1u);  // already claimable: not saved again

    // Taking the reward moves on to the next step without lowering the total: cur stays at 101,
    // which is below 500, so the record is not claimable again until more progress comes in.
    record.TakeStepReward();  // step 2, bar from 100 to 500
    RecordManager::ReportRecord(RecordType::MONSTER, 400);
    EXPECT_EQ(sends.size(), 2u);  // 101 → 501 crosses 500
    record.TakeStepReward();      // last step taken
    RecordManager::ReportRecord(RecordType::MONSTER, 1000);
    EXPECT_EQ(record.cur, 1501);  // still counts, never saves by itself
    EXPECT_EQ(sends.size(), 2u);

    RecordManager::ReportRecord(RecordType::BOSS, 1);  // the player has no such record
    EXPECT_EQ(sends.size(), 2u);
}

TEST_F(DailyTest, LevelRewardsFollowTheBestLevelAndThePass) {
    LoadShippedDocument();
    dm->CreateAllData(1);
    std::vector<LevelRewardData>& rows = dm->LevelRewards();
    LevelRewardData& first = rows[0];  // point 10
    ASSERT_EQ(first.Spec()->point, 10);
    // The point itself is enough: level 9 opens nothing and level 10 opens the normal part. The
    // VIP part needs the pass as well as the level, so a pass at level 9 gives nothing.
    struct Case {
        int bestlv;
        bool hasPass;
        bool normal, vip;
    } cases[] = {{9, true, false, false}, {10, false, true, false}, {10, true, true, true}, {55, true, true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(first.CanTakeNormal(c.bestlv), c.normal) << c.bestlv;
        EXPECT_EQ(first.CanTakeVip(c.bestlv, c.hasPass), c.vip) << c.bestlv;
    }
    first.TakeNormal();
    EXPECT_FALSE(first.CanTakeNormal(100));
    EXPECT_TRUE(first.CanTakeVip(100, true));  // the two parts are taken separately
    first.TakeVip();
    EXPECT_FALSE(first.CanTakeVip(100, true));

    // The mark follows the current level: rows below it with the normal part left.
    rows[1].nor = "N";  // point 20
    // The first row's normal part was taken above, so only the row at point 20 can raise the mark
    // here. The comparison is strict, unlike CanTakeNormal: level 20 shows no mark and level 21
    // does.
    EXPECT_FALSE(LevelRewardData::HasNewMark(rows, 10));
    EXPECT_FALSE(LevelRewardData::HasNewMark(rows, 20));
    EXPECT_TRUE(LevelRewardData::HasNewMark(rows, 21));
    rows[1].TakeNormal();
    EXPECT_FALSE(LevelRewardData::HasNewMark(rows, 21));
}
