// The buff, new-soldier, merge-information and hero popups from their layouts, driven by taps,
// with the real ad gate, the player data and (for merges) the battle's board.
#include <gtest/gtest.h>

#include "PopupFixture.h"
#include "battle/HeroTile.h"
#include "battle/Soldier.h"
#include "battle/Tile.h"
#include "engine/testing/TemplateCheck.h"
#include "player/HeroProgress.h"
#include "screens/battle/HeroPop.h"
#include "screens/battle/HeroSelectPop.h"
#include "screens/battle/MergeInfoPop.h"
#include "screens/battle/NewHeroPop.h"
#include "screens/battle/NewSoldierPop.h"
#include "screens/battle/SkillPop.h"

namespace {

// Adds nothing to PopupFixture; it gives the tests that need no setup of their own a common suite
// name.
class CollectionPopTest : public PopupFixture {};

TEST_F(CollectionPopTest, LayoutsResolve) {
    for (const char* path : {"UI/Popups/VictoryPop", "UI/Popups/DefeatPop", "UI/Popups/LevelClearPop",
                             "UI/Popups/HeroPop", "UI/Popups/HeroSelectPop", "UI/Popups/NewHeroPop",
                             "UI/Popups/SkillPop", "UI/Popups/NewSoldierPop", "UI/Popups/MergeInfoPop",
                             "UI/Popups/RewardVideoPop", "UI/Items/HeroSelectPopItem"}) {
        auto problems = engine::testing::CheckTemplate(path);
        EXPECT_TRUE(problems.empty()) << path << "\n" << engine::testing::JoinLines(problems);
    }
}

// ---- SkillPop

class SkillPopTest : public PopupFixture {
protected:
    SkillPopTest() {
        // The buffs count down only while a battle exists.
        PlayerHooks::Get().inGameExists = [] { return true; };
        // Records the requested tab, so that a test can tell which shop page was asked for. The
        // hook refers to this fixture and must not be called once the test is over.
        PlayerHooks::Get().showShop = [this](int tab) { shopTabs.push_back(tab); };
    }
    // Screen points of the two buttons that the tests below press.
    const engine::Vector2 kDoubleAtk{550, 870};
    const engine::Vector2 kHalfSoldier{550, 430};
    std::vector<int> shopTabs;
};

TEST_F(SkillPopTest, OpeningShowsTheDurationsAndMarksTheBuffsAsSeen) {
    Preference::SavePreference(Pref::CONTENTS_SKILL, 0);
    SkillPop* pop = SkillPop::ShowPop();
    ASSERT_NE(pop, nullptr);
    // Checked without a step in between: ShowPop itself stores the mark, not a later frame.
    EXPECT_EQ(Preference::LoadPreference(Pref::CONTENTS_SKILL, 0), 1);
    EXPECT_EQ(pop->doubleAtkDescText->text(), "600초 동안 지속");
    EXPECT_EQ(pop->halfSoldierPriceText->text(), "50");
    EXPECT_EQ(pop->halfSoldierDisPriceText->text(), "50");
    EXPECT_TRUE(pop->doubleAtkBtnObj->activeSelf());
    EXPECT_FALSE(pop->doubleAtkBtnDisObj->activeSelf());
}

TEST_F(SkillPopTest, ARunningBuffIsGreyedUntilItsTimerReachesExactlyZero) {
    // 0.4 s is 24 frames. One is spent by the step before the loop, so about 23 are counted,
    // inside the tolerance of 2.5 frames.
    dm->TimeData().doubleCoin = 0.4f;
    SkillPop* pop = SkillPop::ShowPop();
    Step();
    EXPECT_FALSE(pop->doubleCoinBtnObj->activeSelf());
    EXPECT_TRUE(pop->doubleCoinBtnDisObj->activeSelf());
    int greyedFrames = 0;
    // The limit of 60 frames ends the loop if the button never comes back; the checks after it
    // then fail.
    while (pop->doubleCoinBtnDisObj->activeSelf() && greyedFrames < 60) {
        Step();
        ++greyedFrames;
        if (dm->TimeData().doubleCoin > 0) {
            EXPECT_TRUE(pop->doubleCoinBtnDisObj->activeSelf());
        }
    }
    // 0.4 has no exact float value, so plain subtraction of frame times would usually pass zero
    // and leave a small negative rest. The exact comparison demands that the timer stops at zero.
    EXPECT_EQ(dm->TimeData().doubleCoin, 0.0f);
    EXPECT_NEAR(greyedFrames / 60.0, 0.4, 2.5 / 60.0);
    EXPECT_TRUE(pop->doubleCoinBtnObj->activeSelf());
}

TEST_F(SkillPopTest, AWatchedAdStartsDoubleAttackAndJewelsBuyHalfPrice) {
    WaitForVideo();
    SkillPop::ShowPop();
    SkillPop* pop = WaitOpen<SkillPop>();
    ASSERT_NE(pop, nullptr);
    Tap(kDoubleAtk);
    ASSERT_NE(Find<RewardVideoPop>(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return dm->TimeData().doubleAtk > 0; }, 2.0));
    // The buff counts down from the moment it is granted, so the tolerance leaves room for about
    // six frames.
    EXPECT_NEAR(dm->TimeData().doubleAtk, 600.0f, 0.1f);
    // The popup gets one frame to take up the new timer before its button is checked.
    Step();
    EXPECT_TRUE(pop->doubleAtkBtnDisObj->activeSelf());

    // Too few jewels: the shop is offered, nothing is taken; "yes" closes the popup for the shop.
    dm->UseJewel(dm->Jewel() - 49, CurrencyLocation::NONE);
    // The player now has 49 jewels and the buff costs 50.
    Tap(kHalfSoldier);
    MessagePop* message = WaitOpen<MessagePop>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->msgText->text(), LanguageManager::Instance()->GetText(LanguageID::MSG_NOT_ENOUGH_JEWEL));
    EXPECT_EQ(dm->Jewel(), 49);
    EXPECT_EQ(dm->TimeData().halfSoldier, 0.0f);
    Tap(kMessageYes);
    // The shop is asked for during the tap on "yes", while the skill popup needs further frames to
    // close.
    EXPECT_EQ(shopTabs, std::vector<int>{3});
    Step(15);
    EXPECT_EQ(Find<SkillPop>(), nullptr);

    // 49 + 1 = 50, exactly the price: an equal amount is enough and leaves 0.
    dm->AddJewel(1, CurrencyLocation::NONE);
    SkillPop::ShowPop();
    // The first popup has been closed, so the old pointer is replaced before it is used again.
    pop = WaitOpen<SkillPop>();
    ASSERT_NE(pop, nullptr);
    Tap(kHalfSoldier);
    EXPECT_EQ(dm->Jewel(), 0);
    EXPECT_NEAR(dm->TimeData().halfSoldier, 600.0f, 0.1f);  // counting down since the tap
    Step();
    EXPECT_TRUE(pop->halfSoldierBtnDisObj->activeSelf());
}

// ---- NewSoldierPop

TEST_F(CollectionPopTest, ANewSoldierGrantsItsRewardAsItOpens) {
    struct Case {
        int id;
        const char* reward;
        bool star;
    } cases[] = {{5, "300", false}, {11, "1,500", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Coins and queue length are taken before ShowPop, because the grant happens inside that
        // call and no frame runs before the checks.
        const int64_t coins = dm->Coin();
        const size_t queued = dm->SoldierInfo().queue.size();
        NewSoldierPop* pop = NewSoldierPop::ShowPop(c.id);
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(pop->rewardText->text(), c.reward);
        EXPECT_EQ(pop->nameText->text(), spec->GetSoldierMetaData(c.id)->name_kr);
        EXPECT_EQ(pop->rewardNameText->text(), pop->nameText->text());
        EXPECT_EQ(pop->additionalStar->activeSelf(), c.star);
        EXPECT_EQ(pop->rewardAdditionalStar->activeSelf(), c.star);
        // The text is compared with a fixed string and the amount with the design data, so a
        // changed reward for soldier 5 or 11 also needs its text in the cases changed.
        EXPECT_EQ(dm->Coin() - coins, spec->GetSoldierMetaData(c.id)->reward);
        ASSERT_EQ(dm->SoldierInfo().queue.size(), queued + 1);
        EXPECT_EQ(dm->SoldierInfo().queue.back().id, c.id);
        Step(14);
        Tap({360, 330});  // its confirm button grants nothing more
        Step(10);
        EXPECT_EQ(Find<NewSoldierPop>(), nullptr);
        // Still the same difference after confirming, which shows that the reward was paid once.
        EXPECT_EQ(dm->Coin() - coins, spec->GetSoldierMetaData(c.id)->reward);
    }
}

// ---- MergeInfoPop through the board

class MergeTest : public PopupFixture {
protected:
    // The battle has to exist before the game is started on its manager. One frame then passes
    // before the tests place soldiers.
    void SetUp() override {
        CreateBattle();
        manager->StartGame();
        Step();
    }
    /// Two soldiers of grade 10 on the first two tiles, merged as a drop would.
    void MergeTens() {
        Tile* a = manager->GetTileByIndex(0);
        Tile* b = manager->GetTileByIndex(1);
        // A failed ASSERT leaves only this helper, not the test that called it, which goes on to
        // its own checks.
        ASSERT_NE(manager->CreateSoldier(a, 10, false), nullptr);
        ASSERT_NE(manager->CreateSoldier(b, 10, false), nullptr);
        manager->MergeSoldier(a, b);
    }
    // Counts the heroes marked as owned. Tests compare the number before and after a merge, since
    // the hero that arrives may be one the player already has.
    int OwnedHeroes() const {
        int n = 0;
        for (const HeroData& h : dm->Heroes()) n += h.have ? 1 : 0;
        return n;
    }
};

TEST_F(MergeTest, TheExplanationStopsTheGameUntilClosedAndNomoreSkipsItNextTime) {
    const int before = OwnedHeroes();
    MergeTens();
    MergeInfoPop* info = WaitOpen<MergeInfoPop>();
    ASSERT_NE(info, nullptr);
    // The time scale of 0 stops the game for as long as the explanation is open. Both ways of
    // closing it, here and in the next test, must bring it back to 1.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(Find<NewHeroPop>(), nullptr);  // the merge waits for the popup
    Tap({220, 350});                          // "다시 보지 않기"
    Step(10);
    EXPECT_EQ(Find<MergeInfoPop>(), nullptr);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(Preference::LoadPreference(Pref::NOMORE_MERGE_INFO, 0), 1);
    NewHeroPop* arrival = Find<NewHeroPop>();
    ASSERT_NE(arrival, nullptr);
    // Which hero arrives is not fixed by the test, so the expected count follows isNew: one more
    // for a new hero, the same number for an owned one.
    EXPECT_EQ(OwnedHeroes(), before + (arrival->isNew ? 1 : 0));
    // Removes the first arrival popup. Otherwise the last check could find that one and pass
    // without a second hero.
    UEPopup::HideAllForReset();
    Step();

    MergeTens();  // no explanation this time: the hero comes at once
    // No frame runs between the merge and these checks, so the hero must arrive within the merge
    // call itself.
    EXPECT_EQ(Find<MergeInfoPop>(), nullptr);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_NE(Find<NewHeroPop>(), nullptr);
}

TEST_F(MergeTest, ClosingTheExplanationByItsButtonLetsTheMergeGoOn) {
    MergeTens();
    ASSERT_NE(WaitOpen<MergeInfoPop>(), nullptr);
    Tap({500, 350});  // "확인"
    Step(10);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_NE(Find<NewHeroPop>(), nullptr);
    // Confirming leaves the preference at 0, so the explanation will be shown again at the next
    // merge.
    EXPECT_EQ(Preference::LoadPreference(Pref::NOMORE_MERGE_INFO, 0), 0);
}

// ---- heroes

TEST_F(CollectionPopTest, TheFirstGameChoiceGrantsTheTappedHeroAndStartsTheGameWhenItCloses) {
    // With elv at 0, StartGame offers the choice of a hero first. Choosing raises elv to 1, as
    // checked below.
    dm->UserData().elv = 0;
    int started = 0;
    // Counts the starts instead of starting a battle. It holds a reference to a local variable and
    // is therefore valid only within this test.
    PlayerHooks::Get().startGame = [&] { ++started; };
    gm->StartGame();
    HeroSelectPop* pop = WaitOpen<HeroSelectPop>();
    ASSERT_NE(pop, nullptr);
    EXPECT_FALSE(pop->canBackgroundClose);
    ASSERT_EQ(pop->items.size(), 3u);
    EXPECT_EQ(pop->items[1]->nameText->text(), spec->GetHeroMeta(pop->heroIds[1])->name_kr);
    const std::vector<int> ids = pop->heroIds;  // the popup is gone once it has closed
    const int chosen = ids[1];
    // The middle of the three items, index 1, whose id was stored as chosen.
    Tap({360, 600});
    Tap({140, 600});  // a second choice while it closes is ignored
    // Waits for up to a second of game time. The result is not used because the next check fails
    // if the game was not started, and also if the second tap started it twice.
    StepUntil([&] { return started > 0; }, 1.0);
    EXPECT_EQ(started, 1);
    const HeroData* hero = dm->GetHero(chosen);
    EXPECT_TRUE(hero->have);
    EXPECT_EQ(hero->lv, 1);
    EXPECT_EQ(hero->slot, 0);
    EXPECT_EQ(dm->UserData().profileId, chosen);
    EXPECT_EQ(dm->UserData().elv, 1);
    // The first item must stay unowned although it was tapped after the choice.
    EXPECT_FALSE(dm->GetHero(ids[0])->have);
    NewHeroPop* arrival = Find<NewHeroPop>();
    ASSERT_NE(arrival, nullptr);
    EXPECT_EQ(arrival->heroId, chosen);
    EXPECT_TRUE(arrival->newBadge->activeSelf());
    EXPECT_FALSE(arrival->ownedBadge->activeSelf());
}

TEST_F(CollectionPopTest, ArrivalShowsTheBadgeAndTheEffectOfTheGrade) {
    struct Case {
        int heroId;
        bool isNew;
    } cases[] = {{10001, true}, {10004, false}, {10006, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heroId);
        const int grade = spec->GetHeroMeta(c.heroId)->grade;
        // Whether the hero counts as new is passed in by the caller, and the badges follow that
        // argument; nothing is granted in this test.
        NewHeroPop* pop = NewHeroPop::ShowPop(c.heroId, c.isNew);
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(pop->newBadge->activeSelf(), c.isNew);
        EXPECT_EQ(pop->ownedBadge->activeSelf(), !c.isNew);
        // The three effects belong to grades 3 to 5, so grade 4 has index 1 and just that one is
        // active. The stars below are counted from zero: grade 4 activates indexes 0 to 3.
        for (int g = 3; g <= 5; ++g) EXPECT_EQ(pop->gradeEffects[g - 3]->activeSelf(), g == grade) << g;
        for (int s = 0; s < 5; ++s) EXPECT_EQ(pop->stars[s]->activeSelf(), s < grade) << s;
        EXPECT_EQ(pop->nationText->text(), "W");
        EXPECT_EQ(pop->modelView->modelImage->sprite(), "Hero/" + std::to_string(c.heroId));
        // Clears the popup so that the next case starts without it.
        UEPopup::HideAllForReset();
    }
}

class HeroPopTest : public PopupFixture {
protected:
    HeroPopTest() {
        PlayerHooks::Get().showShop = [this](int tab) { shopTabs.push_back(tab); };
        // Points to the player's own hero entry. What a test sets on it is what the popup shows,
        // and a purchase in the popup can be read back through the same pointer.
        hero = dm->GetHero(10001);
        HeroProgress::GrantHero(*hero);
    }
    const engine::Vector2 kLevelTab{150, 510}, kSkillTab{360, 510}, kTierTab{570, 510};
    const engine::Vector2 kAction{510, 270};
    HeroData* hero = nullptr;
    std::vector<int> shopTabs;
};

TEST_F(HeroPopTest, ShowsTheHeroAndRaisesItsLevelForCoins) {
    hero->lv = 9;
    // Gives the price of the level from 9 to 10 and 7 coins more, so the first purchase succeeds
    // and the second is expected to be refused.
    dm->AddCoin(dm->GetHeroLevelUpPrice(*hero) + 7, CurrencyLocation::NONE);
    const int64_t coins = dm->Coin();
    // Read before the tap, since the price is computed from the hero and raising the level may
    // change it.
    const int64_t price = dm->GetHeroLevelUpPrice(*hero);
    HeroPop* pop = HeroPop::ShowPop(*hero);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->levelText->text(), "레벨9");
    EXPECT_EQ(pop->nextLevelText->text(), "레벨10");
    EXPECT_EQ(pop->levelUpPriceText->text(), base::FormatN0(price));
    EXPECT_TRUE(pop->levelUpBtnOn->activeSelf());
    EXPECT_EQ(pop->nationText->text(), "W");
    EXPECT_EQ(pop->atkText->text(), base::FormatN0(hero->Atk()));
    int lit = 0, shown = 0;
    // Active stars show how many the hero can reach, and those in the "on" colour how many it has.
    // The two are counted apart because an active star may be unlit.
    for (const auto& star : pop->stars) {
        shown += star->gameObject()->activeSelf() ? 1 : 0;
        lit += star->color() == pop->starOnColor ? 1 : 0;
    }
    EXPECT_EQ(shown, hero->StarMax());
    EXPECT_EQ(lit, hero->Star());
    Step(14);
    Tap(kAction);
    EXPECT_EQ(hero->lv, 10);
    EXPECT_EQ(dm->Coin(), coins - price);
    EXPECT_EQ(pop->levelText->text(), "레벨10");
    EXPECT_TRUE(pop->upgradeEffect->activeSelf());

    // Short of coins: the shop offer; "yes" hides the hero popup and opens the coin tab.
    Tap(kAction);
    EXPECT_EQ(hero->lv, 10);
    MessagePop* message = WaitOpen<MessagePop>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->msgText->text(), LanguageManager::Instance()->GetText(LanguageID::MSG_NOT_ENOUGH_COIN));
    // As with the jewels, the shop is asked for during the tap, here with tab 2, and the hero
    // popup is gone some frames later.
    Tap(kMessageYes);
    EXPECT_EQ(shopTabs, std::vector<int>{2});
    Step(10);
    EXPECT_EQ(Find<HeroPop>(), nullptr);
}

TEST_F(HeroPopTest, TabsShowTheSkillAndTheTierWithTheirRefusals) {
    hero->lv = 9;
    hero->card = 3;
    HeroPop* pop = HeroPop::ShowPop(*hero);
    Step(14);
    Tap(kSkillTab);
    EXPECT_EQ(pop->tab, HeroPop::TAB_SKILL);
    EXPECT_TRUE(pop->tabObjs[1]->activeSelf());
    EXPECT_FALSE(pop->tabObjs[0]->activeSelf());
    EXPECT_EQ(pop->skillNameText->text(), "<color=#FFE900>Lv.1</color>" + hero->SkillSpec()->name_kr);
    EXPECT_EQ(pop->skillDescText->text(), HeroProgress::GetSkillDescription(*hero));
    // Ample coins, so that the refusal below comes from the hero's level and not from the price.
    dm->AddCoin(10'000'000, CurrencyLocation::NONE);
    Tap(kAction);  // level 9 / 10 = 0 < skill level 1
    MessagePop* message = WaitOpen<MessagePop>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->msgText->text(), HeroProgress::MSG_SKILL_NEEDS_LEVEL);
    EXPECT_EQ(hero->skillLv, 1);
    // Closes the message before the next tab is tapped. The hero popup stays open beneath it and
    // is used further through the same pointer.
    Tap(kBackdrop);
    Step(10);

    Tap(kTierTab);
    // The 3 cards set above, out of 50 needed for the next tier; the upgrade is therefore refused
    // and pow stays 0.
    EXPECT_EQ(pop->cardCountText->text(), "3/50");
    int lit = 0;
    for (const auto& star : pop->stars) lit += star->color() == pop->starOnColor ? 1 : 0;
    EXPECT_EQ(lit, hero->Star() + 1);  // the tier tab previews the next star
    Tap(kAction);
    message = WaitOpen<MessagePop>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->msgText->text(), HeroProgress::MSG_NOT_ENOUGH_CARDS);
    EXPECT_EQ(hero->pow, 0);
}

TEST_F(HeroPopTest, TheProfileButtonMakesTheHeroThePictureAndHides) {
    // A profile other than this hero's, so the button has something to change and is visible. Once
    // the hero is the profile, the button is hidden.
    dm->UserData().profileId = 1;
    HeroPop* pop = HeroPop::ShowPop(*hero);
    ASSERT_TRUE(pop->profileBtn->activeSelf());
    Step(14);
    Tap({580, 1035});
    EXPECT_EQ(dm->UserData().profileId, hero->id);
    EXPECT_FALSE(pop->profileBtn->activeSelf());
}

TEST_F(HeroPopTest, DraggingTheModelTurnsIt) {
    HeroPop* pop = HeroPop::ShowPop(*hero);
    Step(14);
    engine::Input::InjectTouch(0, engine::TouchPhase::Began, {300, 890});
    Step();
    // Six moves of 20 pixels, one per frame, add up to 120 pixels to the right from x = 300. The
    // release at 420 is where the last move ended and adds no distance.
    for (int x = 320; x <= 420; x += 20) {
        engine::Input::InjectTouch(0, engine::TouchPhase::Moved, {static_cast<float>(x), 890});
        Step();
    }
    engine::Input::InjectTouch(0, engine::TouchPhase::Ended, {420, 890});
    Step();
    // Dragging to the right turns the model towards negative yaw, by more than 30 for these 120
    // pixels.
    EXPECT_LT(pop->modelView->Yaw(), -30.0f);
    EXPECT_TRUE(pop->Showing());
}

}  // namespace
