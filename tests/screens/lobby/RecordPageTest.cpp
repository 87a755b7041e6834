// The records page through taps: one claim takes one step, collect-all claims every claimable
// record once and merges what they gave, and the list keeps the unfinished records first.
#include "LobbyFixture.h"
#include "screens/lobby/RecordPage.h"

namespace {

// Claims record rewards one at a time and all together, and checks the payout, the step counters
// and the order of the list. The page sorts the player's records, so rows and records are looked
// up by type, not by position. Counters are set directly on the records, mostly before opening;
// the page's once-a-second refresh then brings a claimed row up to date.
class RecordPageTest : public LobbyFixture {
protected:
    RecordPage* Open() {
        page = OpenPage<RecordPage>("UI/Pages/RecordPage");
        return page;
    }
    RecordPageItem* Row(RecordType type) const {
        // A linear search that passes over empty entries and gives null when no row shows the
        // record.
        for (const auto& row : page->itemList) {
            if (row && row->recordId == static_cast<int>(type)) return row.get();
        }
        return nullptr;
    }
    RecordData& Record(RecordType type) { return *dm->GetRecord(type); }

    RecordPage* page = nullptr;
};

TEST_F(RecordPageTest, OneClaimTakesOneStepAndTheNextStepIsClaimableAgain) {
    RecordData& merge = Record(RecordType::SOLDIER_MERGE);  // steps of 10 and 50, 10 and 20 jewels
    // 60 is past both steps, so two claims are due one after the other: 10 jewels, then 20, which
    // makes 30.
    merge.cur = 60;
    Open();
    RecordPageItem* row = Row(RecordType::SOLDIER_MERGE);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->valueText->text(), "60/10");
    EXPECT_EQ(row->getBtnText->text(), Text(LanguageID::COMMON_CLAIM));
    EXPECT_TRUE(row->jewelRewardObj->activeSelf());
    EXPECT_FALSE(row->coinRewardObj->activeSelf());

    Tap(row->getBtnObj);
    ASSERT_EQ(shownRewards.size(), 1u);
    EXPECT_EQ(shownRewards[0].title, Text(LanguageID::MSG_GET_REWARD));
    EXPECT_EQ(shownRewards[0].rewards, (std::vector<RewardData>{{RewardType::JEWEL, 0, 10, false, false}}));
    EXPECT_EQ(dm->Jewel(), 10);
    // `rewardSeq` is the last step paid and `seq` the step now being worked on, so one claim moves
    // them to 1 and 2.
    EXPECT_EQ(merge.rewardSeq, 1);
    EXPECT_EQ(merge.seq, 2);
    EXPECT_NE(Stored(Pref::DATA_RECORD).find("\"rewardSeq\":1"), std::string::npos);

    StepSeconds(1.1);  // the once-a-second refresh shows the next step
    row = Row(RecordType::SOLDIER_MERGE);
    EXPECT_EQ(row->valueText->text(), "60/50");
    EXPECT_TRUE(row->getBtnObj->activeSelf());
    Tap(row->getBtnObj);
    EXPECT_EQ(dm->Jewel(), 30);
    StepSeconds(1.1);
    EXPECT_FALSE(Row(RecordType::SOLDIER_MERGE)->getBtnObj->activeSelf());
    Tap(Row(RecordType::SOLDIER_MERGE)->getDisBtnObj);  // not claimable: only the sound
    // Still the two claims from before: the tap on the disabled button added none.
    EXPECT_EQ(shownRewards.size(), 2u);
}

TEST_F(RecordPageTest, CollectAllMergesRewardsOfTheSameKind) {
    // Two records whose first steps pay jewels; a counter past several steps still gives one step.
    std::vector<RecordType> jewels;
    for (RecordData& record : dm->Records()) {
        // A record may have no current step, hence the null check before its reward type is read.
        if (record.StepSpec() != nullptr && record.StepSpec()->reward_type == RewardType::JEWEL) {
            jewels.push_back(static_cast<RecordType>(record.id));
        }
    }
    ASSERT_GE(jewels.size(), 2u);
    jewels.resize(2);
    int64_t expected = 0;
    for (RecordType type : jewels) {
        Record(type).cur = 100000;
        // Read before claiming, since a claim moves the record on to its next step and
        // `StepSpec()` with it.
        expected += Record(type).StepSpec()->reward_amount;
    }
    Open();
    Tap(Child(page, "Body/Footer/CollectAll"));
    ASSERT_EQ(shownRewards.size(), 1u);
    // One single entry shows two things: both payouts were added together, and no other record of
    // this new player was claimable.
    EXPECT_EQ(shownRewards[0].rewards, (std::vector<RewardData>{{RewardType::JEWEL, 0, expected, false, false}}));
    EXPECT_EQ(dm->Jewel(), expected);
    for (RecordType type : jewels) EXPECT_EQ(Record(type).seq, 2);
    EXPECT_TRUE(Row(jewels[0])->getBtnObj->activeSelf());

    // Nothing claimable any more after two more rounds of the deep records: the popup opens empty.
    Tap(Child(page, "Body/Footer/CollectAll"));
    // Back to zero, the two counters reach no step, so the third round finds nothing. The popup
    // hook is still called, with an empty list.
    for (RecordType type : jewels) Record(type).cur = 0;
    Tap(Child(page, "Body/Footer/CollectAll"));
    ASSERT_EQ(shownRewards.size(), 3u);
    EXPECT_TRUE(shownRewards[2].rewards.empty());
}

TEST_F(RecordPageTest, RandomCardStepGivesOneCardPerPickedHero) {
    Open();  // sorts the player's records: take the reference afterwards
    RecordData& record = Record(RecordType::HERO_NEW);
    record.cur = 1000;
    // Walk to a random-card step of this record.
    while (record.StepSpec() != nullptr && record.StepSpec()->reward_type != RewardType::CARD_RANDOM &&
           record.seq < record.Spec()->max) {
        record.TakeStepReward();
    }
    ASSERT_EQ(record.StepSpec()->reward_type, RewardType::CARD_RANDOM);
    const int amount = record.StepSpec()->reward_amount;
    // Counted only after the walk above, so that nothing from the earlier steps enters the
    // difference.
    int cardsBefore = 0;
    for (const HeroData& hero : dm->Heroes()) cardsBefore += hero.card;
    // Called directly to get at the returned list: an amount of n comes back as n entries of one
    // card each.
    const std::vector<RewardData> rewards = page->ReqeustGetReward(record);
    ASSERT_EQ(static_cast<int>(rewards.size()), amount);
    int cardsAfter = 0;
    for (const HeroData& hero : dm->Heroes()) cardsAfter += hero.card;
    EXPECT_EQ(cardsAfter - cardsBefore, amount);
    for (const RewardData& reward : rewards) {
        EXPECT_EQ(reward.reward_type, RewardType::CARD);
        EXPECT_EQ(reward.count, 1);
        EXPECT_TRUE(reward.isPiece);
        EXPECT_NE(dm->GetHero(reward.reward_key), nullptr);
    }
}

TEST_F(RecordPageTest, DoneRecordsSortLastAndUnfinishedOnesByRate) {
    std::vector<RecordData>& records = dm->Records();
    RecordData& done = Record(RecordType::BOSS);
    done.cur = 1'000'000;
    while (!done.IsDone()) done.TakeStepReward();
    // Some progress on two records, so that the sort by rate has differences to put in order.
    Record(RecordType::LEVEL).cur = 5;
    Record(RecordType::MONSTER).cur = 1;
    Open();
    EXPECT_EQ(records.back().id, static_cast<int>(RecordType::BOSS));
    // Stops one short of the end, because the finished record sits last whatever its rate. With
    // five records, the pairs compared are 0-1, 1-2 and 2-3.
    for (size_t i = 1; i + 1 < records.size(); ++i) EXPECT_GE(records[i - 1].Rate(), records[i].Rate());
    EXPECT_EQ(page->itemList.back()->recordId, static_cast<int>(RecordType::BOSS));
    EXPECT_FALSE(page->itemList.back()->getBtnObj->activeSelf());
}

}  // namespace
