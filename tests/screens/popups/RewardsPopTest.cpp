// The rewards popup from its shipped layout: the cards per kind, the reveal's timing (real time
// before it, game time between cards), the new-hero popup before each hero card, the strip's
// targets, the music at the end, and closing by touch.
#include <gtest/gtest.h>

#include "LobbyFixture.h"
#include "engine/testing/TemplateCheck.h"
#include "engine/time/Time.h"
#include "player/GameManager.h"
#include "screens/common/MessagePop.h"
#include "screens/popups/RewardsPop.h"

namespace {

using engine::AudioCallKind;

class RewardsPopTest : public LobbyFixture {
protected:
    static std::vector<RewardData> Coins(int n) {
        std::vector<RewardData> list;
        for (int i = 0; i < n; ++i) list.emplace_back(RewardType::COIN, 0, 100 * (i + 1), false, false);
        return list;
    }
    static int Shown(const RewardsPop& pop) {
        int shown = 0;
        for (const auto& item : pop.rewardItems) shown += item && item->IsShown();
        return shown;
    }
};

TEST_F(RewardsPopTest, LayoutsResolve) {
    for (const char* path : {"UI/Popups/RewardsPop", "UI/Items/RewardsCoinItem", "UI/Items/RewardsJewelItem",
                             "UI/Items/RewardsHeroItem", "UI/Items/RewardsHeroCardItem", "UI/Items/RewardsSoldierItem"}) {
        auto problems = engine::testing::CheckTemplate(path);
        EXPECT_TRUE(problems.empty()) << path << "\n" << engine::testing::JoinLines(problems);
    }
}

TEST_F(RewardsPopTest, CardsPerKind) {
    HeroData* owned = dm->GetHero(10101);
    ASSERT_NE(owned, nullptr);
    dm->Heroes().erase(std::remove_if(dm->Heroes().begin(), dm->Heroes().end(), [](const HeroData& h) { return h.id == 10306; }),
                       dm->Heroes().end());
    RewardsPop* pop = RewardsPop::ShowPop("purchase done", {
        RewardData(RewardType::COIN, 0, 1234567, false, false),
        RewardData(RewardType::CHEST, 60001, 1, false, false),        // no card
        RewardData(RewardType::JEWEL, 0, 4000, false, false),
        RewardData(RewardType::CARD_RANDOM, 0, 3, false, true),       // no card
        RewardData(RewardType::HERO_4, 10101, 1, true, false),
        RewardData(RewardType::CARD_4, 10101, 1500, false, true),
        RewardData(RewardType::CARD_5, 10306, 10, false, true),       // not in the player's list
        RewardData(RewardType::SOLDIER, 11, 1, false, false),
        RewardData(RewardType::NONE, 0, 0, false, false)});
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(RewardsPop::Instance.get(), pop);
    EXPECT_EQ(pop->msgText->text(), "PURCHASE DONE");
    EXPECT_EQ(pop->btnText->text(), Text(LanguageID::COMMON_CONFIRM));
    ASSERT_EQ(pop->rewardItems.size(), 6u);

    auto* coin = pop->rewardItems[0].get();
    EXPECT_EQ(coin->amountText->text(), "x1,234,567");
    EXPECT_EQ(coin->titleText->text(), Text(LanguageID::COMMON_COIN));  // upper case already in Korean
    EXPECT_EQ(pop->rewardItems[1]->amountText->text(), "x4,000");

    auto* hero = dynamic_cast<RewardsPopHeroItem*>(pop->rewardItems[2].get());
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->HeroId(), 10101);
    EXPECT_TRUE(hero->IsNew());
    EXPECT_EQ(hero->titleText->text(), owned->GetName());
    EXPECT_EQ(hero->newText->text(), Text(LanguageID::MSG_NEW_HERO));
    EXPECT_EQ(hero->thumbImage->sprite(), "Hero/10101");
    for (size_t i = 0; i < hero->stars.size(); ++i) EXPECT_EQ(hero->stars[i]->activeSelf(), static_cast<int>(i) < owned->Grade()) << i;

    auto* card = dynamic_cast<RewardsPopHeroCardItem*>(pop->rewardItems[3].get());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->amountText->text(), "x1500");  // cards show no separators
    EXPECT_EQ(card->nameText->text(), owned->GetName());
    EXPECT_EQ(card->cardImage->sprite(), "CardBg/" + std::to_string(owned->Grade()));

    auto* unknown = dynamic_cast<RewardsPopHeroCardItem*>(pop->rewardItems[4].get());
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->amountText->text(), "x10");
    EXPECT_EQ(unknown->nameText->text(), "");  // only the amount

    auto* soldier = dynamic_cast<RewardsPopSoldierItem*>(pop->rewardItems[5].get());
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->titleText->text(), spec->GetSoldierMetaData(11)->name_kr);
    EXPECT_TRUE(soldier->additionalStar->activeSelf());
    for (const auto& item : pop->rewardItems) EXPECT_FALSE(item->IsShown());
}

// Cards come 0.1 s of game time apart once the opening (0.2 s) and 0.2 s of real time are over;
// the strip stays left for five cards and then aims at the card just shown.
TEST_F(RewardsPopTest, RevealTimingAndStripTargets) {
    struct Case {
        int cards;
        std::vector<float> targets;  // the target right after each card appeared
    } cases[] = {
        {6, {0, 0, 0, 0, 0, 1}},
        {7, {0, 0, 0, 0, 0, 0.5f, 1}},
        {2, {0, 0}},
    };
    for (const Case& c : cases) {
        RewardsPop* pop = RewardsPop::ShowPop("", Coins(c.cards));
        engine::Weak<RewardsPop> weak = pop;
        audio->ClearCalls();
        std::vector<float> targets;
        std::vector<int> frames;
        int frame = 0, musicFrame = -1, finishFrame = -1;
        while (weak && !pop->finishShow && frame < 300) {
            int before = Shown(*pop);
            Step();
            ++frame;
            if (Shown(*pop) > before) {
                targets.push_back(pop->targetHorizontalNormalizedPosition);
                frames.push_back(frame);
            }
            if (musicFrame < 0 && Calls(AudioCallKind::ResumeMusic) > 0) musicFrame = frame;
            if (pop->finishShow) finishFrame = frame;
        }
        SCOPED_TRACE(c.cards);
        EXPECT_EQ(targets, c.targets);
        ASSERT_EQ(frames.size(), static_cast<size_t>(c.cards));
        // Opening 12 frames (+1 for its completion), 0.2 s real, then 0.1 s per card.
        EXPECT_EQ(frames[0], 13 + 12 + 6);
        for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i] - frames[i - 1], 6);
        EXPECT_EQ(Played("sfx_ui_reward_get"), static_cast<size_t>(c.cards));
        EXPECT_EQ(musicFrame, frames.back() + 6);
        EXPECT_FLOAT_EQ(pop->targetHorizontalNormalizedPosition, 1);
        EXPECT_FALSE(sound->isSilence);
        EXPECT_EQ(finishFrame, musicFrame + 60);
        // A strip wider than its view has settled at its right end by then.
        if (c.cards > RewardsPop::VISIBLE_CARDS) {
            EXPECT_NEAR(pop->scrollRect->horizontalNormalizedPosition(), 1.0f, 1e-3f);
        }
        pop->OnClickClose();
        Step(10);
        EXPECT_FALSE(weak);
    }
    EXPECT_FALSE(RewardsPop::Instance);
}

TEST_F(RewardsPopTest, EmptyListOnlyResumesTheMusic) {
    sound->isSilence = true;
    RewardsPop* pop = RewardsPop::ShowPop("title", {});
    Step(13 + 12 + 5);
    EXPECT_EQ(Calls(AudioCallKind::ResumeMusic), 0u);
    Step();
    EXPECT_EQ(Calls(AudioCallKind::ResumeMusic), 1u);
    EXPECT_FALSE(sound->isSilence);
    Step(59);
    EXPECT_FALSE(pop->finishShow);
    Step();
    EXPECT_TRUE(pop->finishShow);
}

// Each hero card first opens the new-hero popup through its hook and waits until that popup has
// closed; the card appears after it.
TEST_F(RewardsPopTest, HeroCardWaitsForTheNewHeroPopup) {
    std::vector<std::pair<int, bool>> asked;
    engine::Weak<MessagePop> heroPop;
    PlayerHooks::Get().showNewHero = [&](int heroId, bool isNew) {
        asked.emplace_back(heroId, isNew);
        heroPop = MessagePop::ShowPop("hero", "ok", nullptr);
    };
    RewardsPop* pop = RewardsPop::ShowPop("", {RewardData(RewardType::COIN, 0, 5, false, false),
                                              RewardData(RewardType::HERO_3, 10001, 1, false, false)});
    auto* hero = dynamic_cast<RewardsPopHeroItem*>(pop->rewardItems[1].get());
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->newText->text(), Text(LanguageID::MSG_REPLACE_5_CARD));
    Step(13 + 12 + 6 + 6);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(10001, false));
    EXPECT_EQ(Shown(*pop), 1);
    Step(120);  // the reveal stays on the hero while its popup is open
    EXPECT_EQ(Shown(*pop), 1);
    EXPECT_EQ(Calls(AudioCallKind::ResumeMusic), 0u);
    ASSERT_TRUE(heroPop);
    TapOn(heroPop->leftBtn.get());
    Step(12);
    EXPECT_FALSE(heroPop);
    EXPECT_EQ(Shown(*pop), 2);
    EXPECT_TRUE(hero->IsShown());
}

// The reveal counts game time; the opening animation and the 0.2 s before the reveal do not.
TEST_F(RewardsPopTest, StoppedGameTimeHoldsTheReveal) {
    engine::Time::SetTimeScale(0);
    RewardsPop* pop = RewardsPop::ShowPop("", Coins(3));
    Step(120);
    EXPECT_TRUE(pop->CompleteShow());
    EXPECT_EQ(Shown(*pop), 0);
    engine::Time::SetTimeScale(1);
    Step(6);
    EXPECT_EQ(Shown(*pop), 1);
}

// The confirm button closes it: the click sound plays, the caller's continuation runs, and a
// reveal cut short (here before its first card) shows nothing more and leaves the music to others.
TEST_F(RewardsPopTest, ClosingByTouchEndsTheReveal) {
    int closed = 0;
    RewardsPop* pop = RewardsPop::ShowPop("", Coins(4));
    engine::Weak<RewardsPop> weak = pop;
    pop->SetOnCompleteHide([&] { ++closed; });
    Step(13);
    ASSERT_TRUE(pop->CompleteShow());
    audio->ClearCalls();
    TapOn(engine::GameObject::Find("RewardsPop/Panel/Confirm"));
    EXPECT_EQ(Played("sfx_ui_click"), 1u);
    Step(60);
    EXPECT_FALSE(weak);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Calls(AudioCallKind::ResumeMusic), 0u);
    EXPECT_EQ(Played("sfx_ui_reward_get"), 0u);
}

// The day change opens the rewards popup through the hook this layer fills.
TEST_F(RewardsPopTest, DayChangeOpensIt) {
    auto* gm = Create("GameManager", root)->AddComponent<GameManager>();
    dm->UserData().tuto = 1;
    dm->UserData().lstLogin = 0;
    gm->CheckDayChanged();
    ASSERT_TRUE(RewardsPop::Instance);
    EXPECT_EQ(RewardsPop::Instance->msg, GameManager::MSG_DAILY_LOGIN);
    EXPECT_EQ(RewardsPop::Instance->rewardItems.size(), 2u);
}

}  // namespace
