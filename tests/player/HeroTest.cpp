// Hero draws (with their distributions on a fixed seed), chests, and the hero operations.
#include <gtest/gtest.h>

#include <map>

#include "base/Debug.h"
#include "PlayerFixture.h"
#include "player/HeroDraw.h"
#include "player/HeroProgress.h"

namespace {

// Uses a small hand-made document so that the expected shares can be worked out by hand. The tests
// draw thousands of times and compare frequencies within a tolerance, so changing a weight, a hero
// or the number of draws also changes what the checks below expect.
class HeroDrawTest : public PlayerFixture {
protected:
    // One line of a chest's loot table. The weight is relative to the other rows of the same
    // chest, and the amount is drawn from min up to but not including max, unless the two are
    // equal.
    static ChestRewardMetaData ChestRow(int id, int chest, RewardType type, int weight, int min, int max) {
        ChestRewardMetaData row;
        row.id = id;
        row.chest_id = chest;
        row.reward_type = type;
        row.weight = weight;
        row.reward_min = min;
        row.reward_max = max;
        return row;
    }
    static ChestMetaData Chest(int id, int count) {
        ChestMetaData chest;
        chest.id = id;
        chest.reward_count = count;
        return chest;
    }
    /// Two grade-3 heroes (one not drawable), one each of grade 4 and 5, and three chests.
    void LoadDraws() {
        ServerSpecData doc;
        doc.Hero = {Hero(10001, 3), Hero(10002, 3), Hero(10003, 3, 10, 100, 0), Hero(10004, 4), Hero(10005, 5)};
        doc.Chest = {Chest(1, 3), Chest(2, 1), Chest(3, 3)};
        // Chest 1 has weights 40, 40 and 20. Its coins come out as 100 to 199 and its jewels as
        // exactly 5. Chest 2 can give only the grade-4 row, and chest 3 asks for three rewards but
        // has a single row.
        doc.ChestReward = {ChestRow(11, 1, RewardType::COIN, 40, 100, 200), ChestRow(12, 1, RewardType::JEWEL, 40, 5, 5),
                           ChestRow(13, 1, RewardType::HERO_3, 20, 2, 4), ChestRow(21, 2, RewardType::HERO_4, 1, 2, 5),
                           ChestRow(31, 3, RewardType::COIN, 1, 10, 10)};
        // The document goes in before the player data is created, since the tests then look up
        // player heroes by the ids defined here.
        Load(std::move(doc));
        dm->CreateAllData(1);
        dm->SetDataLoaded();
    }
};

// Runs the hero operations on the shipped document and records what they send out: popups, shop
// tabs, hero arrivals and saves. Outcomes are checked together with these records, because a
// refused operation must leave the player data as it was.
class HeroProgressTest : public PlayerFixture {
protected:
    HeroProgressTest() {
        LoadShippedDocument();
        dm->CreateAllData(1);
        dm->SetDataLoaded();
        PlayerHooks& hooks = PlayerHooks::Get();
        hooks.showMessage = [this](const PlayerMessage& m) { messages.push_back(m); };
        hooks.showShop = [this](int tab) { shopTabs.push_back(tab); };
        hooks.showNewHero = [this](int id, bool isNew) { arrivals.push_back({id, isNew}); };
        hooks.serverReady = [] { return true; };
        hooks.saveDataAll = [this](std::vector<SavedKind> kinds, auto) { saves.push_back(FlagsOf(kinds)); };
    }
    // Returns a reference into the player's own data, so later changes by the test and by the
    // operations are seen by both. The id must exist in the shipped document, as the pointer is
    // not checked.
    HeroData& Owned(int id, int lv) {
        HeroData& hero = *dm->GetHero(id);
        hero.have = true;
        hero.lv = lv;
        return hero;
    }
    std::vector<PlayerMessage> messages;
    std::vector<int> shopTabs;
    std::vector<std::pair<int, bool>> arrivals;
    std::vector<std::vector<DataType>> saves;
    const std::vector<DataType> userAndHero{DataType::User, DataType::Hero};
};

}  // namespace

TEST_F(HeroDrawTest, GradeTypesMapToCardsAndGrades) {
    EXPECT_EQ(HeroDraw::GetHeroGrade(RewardType::HERO_3), 3);
    EXPECT_EQ(HeroDraw::GetHeroGrade(RewardType::HERO_5), 5);
    EXPECT_EQ(HeroDraw::ChangeToCard(RewardType::HERO_3), RewardType::CARD_3);
    EXPECT_EQ(HeroDraw::ChangeToCard(RewardType::HERO_4), RewardType::CARD_4);
    EXPECT_EQ(HeroDraw::ChangeToCard(RewardType::HERO_5), RewardType::CARD_5);
    // Types without a grade pass through unchanged, including the plain HERO type.
    EXPECT_EQ(HeroDraw::ChangeToCard(RewardType::COIN), RewardType::COIN);
    EXPECT_EQ(HeroDraw::ChangeToCard(RewardType::HERO), RewardType::HERO);
}

TEST_F(HeroDrawTest, HeroDrawsFollowTheGradeShares) {
    LoadDraws();
    constexpr int N = 20000;
    std::map<int, int> normal, elite;
    for (int i = 0; i < N; ++i) {
        ++normal[spec->GetHeroMeta(HeroDraw::PickHero(false))->grade];
        ++elite[spec->GetHeroMeta(HeroDraw::PickHero(true))->grade];
    }
    // The normal shares fit two steps: 80% stay at grade 3, and the other 20% split 98 to 2 like
    // an elite draw. That gives 0.2 × 0.98 = 0.196 and 0.2 × 0.02 = 0.004.
    EXPECT_NEAR(normal[3] / double(N), 0.800, 0.012);
    EXPECT_NEAR(normal[4] / double(N), 0.196, 0.012);
    // About 80 of the 20,000 draws are expected here. The tolerance is several standard deviations
    // wide, so ordinary scatter does not fail the test.
    EXPECT_NEAR(normal[5] / double(N), 0.004, 0.0025);
    EXPECT_EQ(elite[3], 0);
    EXPECT_NEAR(elite[4] / double(N), 0.98, 0.005);
    EXPECT_NEAR(elite[5] / double(N), 0.02, 0.005);
    EXPECT_EQ(HeroDraw::PickRandomHeroes(4).size(), 4u);
}

TEST_F(HeroDrawTest, AnOwnedHeroIsTwiceAsLikelyAndNonGachaHeroesNeverCome) {
    LoadDraws();
    // Ownership doubles the hero's weight. With 10002 at 2, 10001 at 1 and 10003 left out, the
    // shares are 2/3 and 1/3.
    dm->GetHero(10002)->have = true;
    constexpr int N = 12000;
    std::map<int, int> picks;
    for (int i = 0; i < N; ++i) ++picks[HeroDraw::PickHeroInGrade(3)];
    // Uses count rather than the index operator, which would insert the key it asks about.
    EXPECT_EQ(picks.count(10003), 0u);
    EXPECT_NEAR(picks[10002] / double(N), 2.0 / 3.0, 0.015);
    EXPECT_NEAR(picks[10001] / double(N), 1.0 / 3.0, 0.015);

    ScopedLogCapture log;
    // No hero has grade 6, so the pick returns id 0 and logs one error instead of failing.
    EXPECT_EQ(HeroDraw::PickHeroInGrade(6), 0);  // nothing to give
    EXPECT_EQ(log.Count(LogType::Error), 1);
}

TEST_F(HeroDrawTest, ChestHeroSlotGivesTheHeroOneTimeInTenElseCards) {
    LoadDraws();
    constexpr int N = 6000;
    int heroes = 0, cardsGranted = 0;
    for (int i = 0; i < N; ++i) {
        // One slot and one row, so each opening gives exactly one reward, and it concerns 10004,
        // the only grade-4 hero.
        const std::vector<RewardData> rewards = HeroDraw::OpenChest(2);
        ASSERT_EQ(rewards.size(), 1u);
        const RewardData& r = rewards[0];
        EXPECT_EQ(r.reward_key, 10004);
        // A full hero has a count of 1 and is no piece. The row's amount range applies only to
        // cards.
        if (r.reward_type == RewardType::HERO_4) {
            ++heroes;
            EXPECT_EQ(r.count, 1);
            EXPECT_FALSE(r.isPiece);
        } else {
            EXPECT_EQ(r.reward_type, RewardType::CARD_4);
            EXPECT_TRUE(r.isPiece);
            EXPECT_GE(r.count, 2);
            // The row says 2 to 5, and 5 is never reached because the upper bound is exclusive.
            EXPECT_LE(r.count, 4);
            cardsGranted += static_cast<int>(r.count);
        }
    }
    EXPECT_NEAR(heroes / double(N), 0.1, 0.012);
    // The first hero made it owned; every later one was 5 cards.
    const HeroData& hero = *dm->GetHero(10004);
    EXPECT_TRUE(hero.have);
    EXPECT_EQ(hero.lv, 1);
    // Cards gathered before the hero arrived stay with it. With 600 heroes drawn, for example, 599
    // of them were repeats and add 2995 cards to those granted directly.
    EXPECT_EQ(hero.card, cardsGranted + 5 * (heroes - 1));
}

TEST_F(HeroDrawTest, ChestSkipsRepeatedTypesAndGrantsInOrder) {
    LoadDraws();
    for (int i = 0; i < 300; ++i) {
        const int64_t coinsBefore = dm->Coin(), jewelsBefore = dm->Jewel();
        const std::vector<RewardData> rewards = HeroDraw::OpenChest(1);
        // Coins and jewels may each appear at most once, so three rewards mean that at least one
        // came from the hero row.
        ASSERT_EQ(rewards.size(), 3u);
        int coins = 0, jewels = 0;
        int64_t coinAmount = 0, jewelAmount = 0;
        for (const RewardData& r : rewards) {
            if (r.reward_type == RewardType::COIN) {
                ++coins;
                coinAmount += r.count;
            }
            if (r.reward_type == RewardType::JEWEL) {
                ++jewels;
                jewelAmount += r.count;
            }
            if (r.reward_type == RewardType::CARD_3 || r.reward_type == RewardType::HERO_3) {
                // Chest candidates are all the player's heroes of the grade, drawable or not.
                EXPECT_TRUE(r.reward_key >= 10001 && r.reward_key <= 10003) << r.reward_key;
            }
        }
        EXPECT_LE(coins, 1);
        EXPECT_LE(jewels, 1);
        if (coins) {
            EXPECT_GE(coinAmount, 100);
            // Strictly below 200, again because of the exclusive upper bound.
            EXPECT_LT(coinAmount, 200);
        }
        if (jewels) {
            EXPECT_EQ(jewelAmount, 5);
        }
        // OpenChest credits the player itself. The returned list is a report of what was granted,
        // so a caller that adds it again would pay twice.
        EXPECT_EQ(dm->Coin() - coinsBefore, coinAmount);
        EXPECT_EQ(dm->Jewel() - jewelsBefore, jewelAmount);
    }
}

TEST_F(HeroDrawTest, ChestThatCannotFillItsCountStopsWithAnError) {
    LoadDraws();
    ScopedLogCapture log;
    const std::vector<RewardData> rewards = HeroDraw::OpenChest(3);  // three draws of one coin row
    // The first draw gives the 10 coins. The row cannot be used again, so the other two slots stay
    // empty, yet the reward already drawn is kept and granted.
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0], RewardData(RewardType::COIN, 0, 10, false, false));
    EXPECT_EQ(dm->Coin(), 10);
    EXPECT_EQ(log.Count(LogType::Error), 1);
    // An unknown chest gives an empty list. It is opened after the error count was checked, so
    // whatever it logs does not disturb that check.
    EXPECT_TRUE(HeroDraw::OpenChest(999).empty());
}

TEST_F(HeroDrawTest, ChestHeroRewardsSayWhetherTheHeroIsNew) {
    LoadDraws();
    std::vector<RewardData> heroRewards;
    // A full hero comes about once in ten openings, so 400 tries give around 40 and the loop
    // normally ends long before that. The limit only keeps it from running forever.
    for (int i = 0; i < 400 && heroRewards.size() < 2; ++i) {
        for (const RewardData& r : HeroDraw::OpenChest(2)) {
            if (r.reward_type == RewardType::HERO_4) heroRewards.push_back(r);
        }
    }
    ASSERT_EQ(heroRewards.size(), 2u);
    // The flag tells the state before the grant: the first hero is new, while the second finds it
    // already owned.
    EXPECT_TRUE(heroRewards[0].isNew);
    EXPECT_FALSE(heroRewards[1].isNew);
}

TEST_F(HeroProgressTest, LevelUpChargesCoinsCountsTheRecordAndSaves) {
    HeroData& hero = Owned(10001, 10);
    dm->AddCoin(200'000, CurrencyLocation::NONE);
    const int64_t price = dm->GetHeroLevelUpPrice(hero);  // 10 × 11 × 1024
    ASSERT_EQ(price, 112'640);
    // The record is compared with its earlier value, so the test does not depend on where it
    // starts.
    const int before = dm->GetRecord(RecordType::HERO_UP)->cur;
    EXPECT_EQ(HeroProgress::LevelUp(hero).outcome, HeroProgress::Outcome::Done);
    EXPECT_EQ(hero.lv, 11);
    EXPECT_EQ(dm->Coin(), 200'000 - price);
    EXPECT_EQ(dm->GetRecord(RecordType::HERO_UP)->cur, before + 1);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0], userAndHero);
    EXPECT_TRUE(messages.empty());

    // Short of coins: No does nothing, Yes hides the popup and opens the coin tab.
    bool hidden = false;
    // After the first level 87,360 coins are left, while level 11 costs 11 × 12 × 1024 = 135,168.
    // The callback passed in is meant to hide the calling popup and runs only on the right button.
    const HeroProgress::Result shortOfCoins = HeroProgress::LevelUp(hero, [&] { hidden = true; });
    EXPECT_EQ(shortOfCoins.outcome, HeroProgress::Outcome::NotEnough);
    EXPECT_EQ(hero.lv, 11);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "코인이 모자랍니다. 상점으로 갈까요?");
    EXPECT_EQ(messages[0].leftText, "아니오");
    EXPECT_EQ(messages[0].rightText, "예");
    messages[0].onLeft();
    EXPECT_TRUE(shopTabs.empty());
    messages[0].onRight();
    EXPECT_TRUE(hidden);
    EXPECT_EQ(shopTabs, std::vector<int>{2});

    hero.lv = 30;  // the cap of tier 0
    // Level 30 would cost 952,320 coins, so with this balance the refusal can come only from the
    // level cap.
    dm->AddCoin(100'000'000, CurrencyLocation::NONE);
    const HeroProgress::Result capped = HeroProgress::LevelUp(hero);
    EXPECT_EQ(capped.outcome, HeroProgress::Outcome::Refused);
    EXPECT_EQ(capped.message.text, "최고 레벨 입니다. 승급을 통해 최고레벨을 상향시킬 수 있습니다.");
    // A refusal has nothing to choose, so both button texts are empty, unlike the shop question
    // above.
    EXPECT_EQ(capped.message.leftText, "");
    EXPECT_EQ(capped.message.rightText, "");
    EXPECT_EQ(hero.lv, 30);
}

TEST_F(HeroProgressTest, SkillLevelFollowsTheHeroLevelByTens) {
    // Skill level 3 needs hero level 30, so 29 is one short even though the coins are enough.
    HeroData& hero = Owned(10001, 29);
    hero.skillLv = 3;
    dm->AddCoin(12'000, CurrencyLocation::NONE);
    ASSERT_EQ(dm->GetHeroSkillUpPrice(hero), 12'000);  // 2000 × (3 × 4 / 2)
    const HeroProgress::Result early = HeroProgress::SkillUp(hero);
    EXPECT_EQ(early.outcome, HeroProgress::Outcome::Refused);
    EXPECT_EQ(early.message.text, "영웅 스킬레벨은 영웅레벨10당 1레벨씩 성장할 수 있습니다.");
    hero.lv = 30;
    EXPECT_EQ(HeroProgress::SkillUp(hero).outcome, HeroProgress::Outcome::Done);
    EXPECT_EQ(hero.skillLv, 4);
    // The balance held exactly one price, so reaching 0 also proves that the refused attempt took
    // nothing.
    EXPECT_EQ(dm->Coin(), 0);
    EXPECT_EQ(saves.back(), userAndHero);

    // Level 40 satisfies the rule for skill level 4, which leaves the empty purse as the reason
    // for the failure.
    hero.lv = 40;
    const HeroProgress::Result shortOfCoins = HeroProgress::SkillUp(hero);
    EXPECT_EQ(shortOfCoins.outcome, HeroProgress::Outcome::NotEnough);
    shortOfCoins.message.onRight();
    EXPECT_EQ(shopTabs, std::vector<int>{2});
}

TEST_F(HeroProgressTest, TierUpNeedsCardsThenTheLevelCapThenJewels) {
    HeroData& hero = *dm->GetHero(10004);  // grade 4
    hero.have = true;
    hero.lv = 89;
    // At pow 2 the next tier asks for 50 × 3 = 150 cards, hero level 30 × 3 = 90 and 6000 jewels.
    // Each step below misses exactly one of these by one.
    hero.pow = 2;
    hero.card = 149;
    struct Step {
        int card, lv;
        int64_t jewels;
        HeroProgress::Outcome outcome;
        const char* text;
    } steps[] = {
        {149, 90, 6000, HeroProgress::Outcome::Refused, "카드 갯수가 부족합니다."},
        {150, 89, 6000, HeroProgress::Outcome::Refused, "최고레벨 달성 후 승급 가능합니다."},
        {150, 90, 5999, HeroProgress::Outcome::NotEnough, "보석이 모자랍니다. 상점으로 갈까요?"},
    };
    for (const Step& s : steps) {
        hero.card = s.card;
        hero.lv = s.lv;
        // Brings the balance to exactly s.jewels. The amount may be negative, which adds: from 0,
        // using -6000 leaves 6000. This works because UseJewel does not check its argument.
        dm->UseJewel(dm->Jewel() - s.jewels, CurrencyLocation::NONE);
        const HeroProgress::Result result = HeroProgress::TierUp(hero);
        EXPECT_EQ(result.outcome, s.outcome) << s.text;
        EXPECT_EQ(result.message.text, s.text);
        EXPECT_EQ(hero.pow, 2);
    }
    // The last recorded popup belongs to the jewel step, and its right button leads to tab 3, not
    // to the coin tab.
    messages.back().onRight();
    EXPECT_EQ(shopTabs, std::vector<int>{3});

    // Raises 5999 to the exact price of 6000. The cards and level from the last step already fit,
    // so the tier goes through and uses up both cards and jewels.
    dm->AddJewel(1, CurrencyLocation::NONE);
    EXPECT_EQ(HeroProgress::TierUp(hero).outcome, HeroProgress::Outcome::Done);
    EXPECT_EQ(hero.pow, 3);
    EXPECT_EQ(hero.card, 0);
    EXPECT_EQ(dm->Jewel(), 0);
    EXPECT_EQ(dm->GetHeroMaxLevel(hero), 120);
    // The star count is the grade plus the tier: 4 + 3.
    EXPECT_EQ(hero.Star(), 7);
    EXPECT_EQ(saves.back(), userAndHero);
}

TEST_F(HeroProgressTest, CardsMakeAnUnownedHeroAtFifteen) {
    HeroData& hero = *dm->GetHero(10002);
    // An unowned hero needs 15 cards, so 14 is refused and nothing is saved.
    hero.card = 14;
    EXPECT_EQ(HeroProgress::ObtainFromCards(hero).outcome, HeroProgress::Outcome::Refused);
    EXPECT_FALSE(hero.have);
    EXPECT_TRUE(saves.empty());
    hero.card = 15;
    const int before = dm->GetRecord(RecordType::HERO_NEW)->cur;
    EXPECT_EQ(HeroProgress::ObtainFromCards(hero).outcome, HeroProgress::Outcome::Done);
    EXPECT_TRUE(hero.have);
    EXPECT_EQ(hero.lv, 1);
    EXPECT_EQ(hero.card, 0);
    EXPECT_EQ(dm->GetRecord(RecordType::HERO_NEW)->cur, before + 1);
    EXPECT_EQ(arrivals, (std::vector<std::pair<int, bool>>{{10002, true}}));
    EXPECT_EQ(saves.back(), userAndHero);
    // Enough cards for another hero, but the operation is only for heroes not yet owned.
    hero.card = 20;
    EXPECT_EQ(HeroProgress::ObtainFromCards(hero).outcome, HeroProgress::Outcome::Refused);  // already owned
}

TEST_F(HeroProgressTest, DrawnAndChosenHeroesAreNewOnceThenFiveCards) {
    // The return value says whether the hero is new. The second draw of the same hero turns into 5
    // cards.
    EXPECT_TRUE(HeroProgress::ObtainDrawnHero(10001));
    EXPECT_FALSE(HeroProgress::ObtainDrawnHero(10001));
    EXPECT_EQ(dm->GetHero(10001)->card, 5);
    EXPECT_TRUE(saves.empty());  // the caller places the hero and saves

    // Unlike a drawn hero, the first choice is placed in slot 0, becomes the profile picture and
    // is saved right away.
    HeroProgress::ChooseFirstHero(10205);
    const HeroData& chosen = *dm->GetHero(10205);
    EXPECT_TRUE(chosen.have);
    EXPECT_EQ(chosen.slot, 0);
    EXPECT_EQ(dm->UserData().profileId, 10205);
    EXPECT_EQ(saves.back(), userAndHero);
    // The arrival is shown for repeats too, with false as the second value, so the popup can tell
    // them apart.
    EXPECT_EQ(arrivals, (std::vector<std::pair<int, bool>>{{10001, true}, {10001, false}, {10205, true}}));

    // The hero already shown as the profile cannot be set again, while another owned one can.
    EXPECT_FALSE(HeroProgress::CanSetProfile(chosen));
    EXPECT_TRUE(HeroProgress::CanSetProfile(*dm->GetHero(10001)));
    HeroProgress::SetProfile(*dm->GetHero(10001));
    EXPECT_EQ(dm->UserData().profileId, 10001);
    EXPECT_EQ(saves.back(), std::vector<DataType>{DataType::User});
}

TEST_F(HeroProgressTest, SkillDescriptionFillsInTheNumbersOfTheSkillLevel) {
    HeroData& attack = *dm->GetHero(10001);  // ATTACK: 2.0 + 0.2 per level, shown ×100
    HeroData& summon = *dm->GetHero(10102);  // SOLDIER_NEW: {1} = floor(1.0 + 0.2 per level), {0} = 2
    // The attack text gives (2.0 + 0.2 × 4) × 100 = 280 at skill level 4. The summon level is
    // rounded down: 1.2 becomes 1 at skill level 1, and skill level 5 is the first to reach 2.
    struct Case {
        HeroData* hero;
        int skillLv;
        const char* text;
    } cases[] = {
        {&attack, 1, "성벽 바로 앞의 적들에게 공격력의 220% 피해를 줍니다."},
        {&attack, 4, "성벽 바로 앞의 적들에게 공격력의 280% 피해를 줍니다."},
        {&summon, 1, "1레벨 병사 2명을 불러냅니다."},
        {&summon, 5, "2레벨 병사 2명을 불러냅니다."},
    };
    for (const Case& c : cases) {
        c.hero->skillLv = c.skillLv;
        EXPECT_EQ(HeroProgress::GetSkillDescription(*c.hero), c.text);
    }
}
