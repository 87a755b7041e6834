// The rewarded-ad gate over the game's own video service: its outcomes as the player meets them,
// the manager's loads and the close that waits for a late reward. 1/60 s per frame.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "screens/common/RewardAdGate.h"
#include "AdsFixture.h"

namespace {

class AdGateTest : public AdsFixture {};

TEST_F(AdGateTest, GateOutcomes) {
    enum class Player { Nothing, Watches, ClosesEarly };
    struct Case {
        const char* name;
        bool online;
        bool hasFill;
        Player player;
        std::vector<bool> answers;  // what the callback receives, in order
        std::optional<std::string> toast;
        bool networkMessage;
        size_t adWatchEvents;
    } cases[] = {
        // First, while the service has not loaded anything yet.
        {"no video loaded", true, false, Player::Nothing, {true}, RewardAdGate::MSG_NO_AD, false, 0},
        {"offline", false, true, Player::Nothing, {false}, std::nullopt, true, 0},
        {"watched to the end", true, true, Player::Watches, {true}, std::nullopt, false, 1},
        {"closed early", true, true, Player::ClosesEarly, {}, RewardAdGate::MSG_NOT_WATCHED, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetOnline(c.online);
        SetFill(c.hasFill);
        WaitForVideo();
        const int loadsBefore = ads->RewardBasedVideo()->LoadRequestCount();
        const size_t eventsBefore = AdWatchLines().size();
        audio->ClearCalls();

        std::vector<bool> answers;
        gm->ShowRewardAd(RewardVideoType::VICTORY, [&](bool ok) { answers.push_back(ok); });
        RewardVideoPop* video = Find<RewardVideoPop>();
        EXPECT_EQ(video != nullptr, c.player != Player::Nothing);
        if (video != nullptr) {
            engine::Weak<RewardVideoPop> weak = video;
            EXPECT_EQ(engine::Time::timeScale(), 0.0f);  // the game waits under the video
            EXPECT_EQ(audio->CallsOf(engine::AudioCallKind::PauseMusic).size(), 1u);
            if (c.player == Player::ClosesEarly) {
                Step(6);
                Tap(kVideoClose);
            }
            ASSERT_TRUE(StepUntil([&] { return !weak; }, VIDEO_SECONDS + 1.0));
            EXPECT_EQ(engine::Time::timeScale(), 1.0f);
            EXPECT_EQ(audio->CallsOf(engine::AudioCallKind::ResumeMusic).size(), 1u);
            EXPECT_TRUE(answers.empty());  // the answer waits 0.1 s of game time after the close
            StepUntil([&] { return !answers.empty() || !Toasts().empty(); }, 0.3);
        }
        Step();
        EXPECT_EQ(answers, c.answers);
        const std::vector<std::string> toasts = Toasts();
        EXPECT_EQ(toasts.size(), c.toast ? 1u : 0u);
        if (c.toast && !toasts.empty()) {
            EXPECT_EQ(toasts[0], *c.toast);
        }
        MessagePop* message = Find<MessagePop>();
        EXPECT_EQ(message != nullptr, c.networkMessage);
        if (message != nullptr) {
            EXPECT_EQ(message->msgText->text(), LanguageManager::Instance()->GetText(LanguageID::MSG_CHECK_NETWORK));
            EXPECT_FALSE(message->leftBtn->activeSelf());
            EXPECT_FALSE(message->rightBtn->activeSelf());
            EXPECT_TRUE(message->canBackgroundClose);
        }
        const std::vector<std::string> events = AdWatchLines();
        ASSERT_EQ(events.size() - eventsBefore, c.adWatchEvents);
        if (c.adWatchEvents > 0) {
            EXPECT_NE(events.back().find("\"LOCATION\":\"VICTORY\""), std::string::npos);
        // Every path that finds no video, and every closed video, asks for the next one.
        }
        if (c.online) {
            EXPECT_GT(ads->RewardBasedVideo()->LoadRequestCount(), loadsBefore);
        }

        UEPopup::HideAllForReset();
        Step(30);
        EXPECT_EQ(answers, c.answers);  // nothing arrives late
    }
}

TEST_F(AdGateTest, BeforeTheServiceInitialisedEveryCheckFailsAndTheRewardComesWithoutAVideo) {
    EXPECT_EQ(ads->RewardBasedVideo(), nullptr);
    EXPECT_FALSE(ads->CheckRewardBasedVideo());
    int granted = 0;
    gm->ShowRewardAd(RewardVideoType::CONTINUE, [&](bool ok) { granted += ok ? 1 : 100; });
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(Toasts(), std::vector<std::string>{RewardAdGate::MSG_NO_AD});
    EXPECT_EQ(Find<RewardVideoPop>(), nullptr);
}

TEST_F(AdGateTest, TheServiceLoadsOneVideoWithTheUnitAndAnAdultRequest) {
    // The manager asks for one video once the service has initialised, and for nothing more.
    StepUntil([&] { return ads->RewardBasedVideo() && ads->RewardBasedVideo()->IsLoaded(); }, 1.0);
    RewardedVideoAd* video = ads->RewardBasedVideo();
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->IsLoaded());
    EXPECT_EQ(video->LoadRequestCount(), 1);
    ASSERT_TRUE(video->LastRequest().has_value());
    EXPECT_FALSE(video->LastRequest()->tagForChildDirectedTreatment);
    EXPECT_EQ(video->LastAdUnitId(), RewardVideoSettings::DEFAULT_AD_UNIT_ID);
    EXPECT_TRUE(ads->CheckRewardBasedVideo());  // a loaded video asks for nothing more
    EXPECT_EQ(video->LoadRequestCount(), 1);

    // Without fill a load answers nothing; the next check asks again.
    SetFill(false);
    bool called = false;
    ads->PlayReward([&](bool) { called = true; });
    StepUntil([&] { return Find<RewardVideoPop>() == nullptr; }, 2.0);
    Step(20);
    EXPECT_TRUE(called);
    EXPECT_FALSE(video->IsLoaded());
    const int before = video->LoadRequestCount();
    EXPECT_FALSE(ads->CheckRewardBasedVideo());
    EXPECT_EQ(video->LoadRequestCount(), before + 1);
    called = false;
    ads->PlayReward([&](bool) { called = true; });  // nothing to show: no callback, a load asked
    Step(30);
    EXPECT_FALSE(called);
    EXPECT_EQ(video->LoadRequestCount(), before + 2);
}

TEST_F(AdGateTest, ARewardReportedWithinATenthOfASecondAfterTheCloseStillCounts) {
    WaitForVideo();
    RewardedVideoAd* video = ads->RewardBasedVideo();
    std::vector<bool> answers;
    ads->PlayReward([&](bool rewarded) { answers.push_back(rewarded); });
    RewardVideoPop* pop = Find<RewardVideoPop>();
    ASSERT_NE(pop, nullptr);
    // The player closes the video early, and the service reports the reward two frames later.
    Step(6);
    Tap(kVideoClose);
    ASSERT_TRUE(StepUntil([&] { return Find<RewardVideoPop>() == nullptr; }, 0.5));
    Step(2);
    video->OnUserEarnedReward();
    StepUntil([&] { return !answers.empty(); }, 0.5);
    EXPECT_EQ(answers, std::vector<bool>{true});
}

}  // namespace
