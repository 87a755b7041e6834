// Tween components on a headless engine at 1/60 s per frame.
#include <gtest/gtest.h>

#include "base/Debug.h"
#include "engine/objects/RectTransform.h"
#include "engine/templates/Resources.h"
#include "engine/testing/EngineFixture.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "ui/STweenAlpha.h"
#include "ui/STweenColor.h"
#include "ui/STweenPosition.h"
#include "ui/STweenScale.h"
#include "ui/STweenSize.h"
#include "ui/UiComponents.h"

namespace {

// Drives the tween components frame by frame through Step() and checks the property they write,
// the number of completions and the active state. The constructor registers the UI types before a
// test adds a component or instantiates a layout. Fader() builds an object with an opacity group
// and an alpha tween and leaves the group in a shared pointer. Tests set the tween's fields first,
// then call Begin(), then step; a completion can only be expected with a loopCount above 0.
class TweenComponentTest : public engine::testing::EngineFixture {
protected:
    TweenComponentTest() { RegisterUiComponents(); }

    // A UI object with an opacity group and an alpha tween on it.
    STweenAlpha* Fader(float duration, float delay = 0) {
        auto* go = engine::GameObject::CreateUI("Fader");
        group = go->AddComponent<engine::CanvasGroup>();
        auto* tween = go->AddComponent<STweenAlpha>();
        tween->duration = duration;
        tween->delay = delay;
        tween->loopCount = 1;  // the default 0 loops without end
        return tween;
    }
    // Belongs to the object of the latest Fader() call; the next call overwrites it.
    engine::CanvasGroup* group = nullptr;
};

// Delay 0.2 s plus duration 0.3 s make 0.5 s, so the value reaches 1 at frame 30 and the
// completion follows at frame 31.
TEST_F(TweenComponentTest, DelayThenPassThenCompletionAtTheFollowingStep) {
    STweenAlpha* tween = Fader(0.3f, 0.2f);
    // Differs from the start value, so the check after Begin() shows that Begin() itself writes
    // the property, before a step has run.
    group->alpha = 0.5f;
    int completed = 0;
    tween->AddOnComplete([&] { ++completed; });
    tween->Begin(0, 1, EasingType::LinearEasing);
    EXPECT_EQ(group->alpha, 0.0f);  // the start value at once

    // -1 means that the full value has not been seen; the first frame showing it is kept so that
    // the completion can be tied to the frame after it.
    int firstFull = -1;
    for (int frame = 1; frame <= 40; ++frame) {
        Step();
        float t = static_cast<float>(frame) / 60.0f;
        // The small margin keeps float rounding at frame 12, exactly 0.2 s, out of this check.
        if (t < 0.2f - 1e-4f) {
            EXPECT_EQ(group->alpha, 0.0f) << frame;
        }
        // Only the inner part of the pass is compared. At frame 18, t is 0.3 and the expected
        // opacity is (0.3 - 0.2) / 0.3 = 0.333.
        if (t > 0.25f && t < 0.45f) {
            EXPECT_NEAR(group->alpha, (t - 0.2f) / 0.3f, 1e-3f) << frame;
        }
        if (firstFull < 0 && group->alpha == 1.0f) {
            firstFull = frame;
            EXPECT_EQ(completed, 0);
        }
        if (firstFull > 0 && frame == firstFull + 1) {
            EXPECT_EQ(completed, 1);
        }
    }
    EXPECT_EQ(firstFull, 30);  // 0.5 s
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tween->IsPlaying());
}

TEST_F(TweenComponentTest, YoyoGoesThereAndBackThenCompletesOnce) {
    STweenAlpha* tween = Fader(0.1f);
    tween->loopType = TweenLoopType::Yoyo;
    // Two passes of 0.1 s take about 12 frames. The 30 steps leave room for the completion and
    // would also show a second one.
    tween->loopCount = 2;
    int completed = 0;
    tween->AddOnComplete([&] { ++completed; });
    tween->Begin(0, 1);
    float highest = 0;
    for (int i = 0; i < 30; ++i) {
        Step();
        highest = std::max(highest, group->alpha);
    }
    EXPECT_EQ(highest, 1.0f);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_EQ(completed, 1);

    tween->loopCount = 0;  // without end: never completes
    tween->Begin(0, 1);
    // 200 frames are about 3.3 s, enough for some 33 passes of 0.1 s.
    Step(200);
    EXPECT_TRUE(tween->IsPlaying());
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenComponentTest, SetOnCompleteDropsEarlierListenersIncludingTheLayouts) {
    STweenAlpha* tween = Fader(0.05f);
    auto* other = engine::GameObject::CreateUI("Other")->AddComponent<STweenScale>();
    // A persistent listener names its target object, component type and method as text, the form a
    // layout uses.
    tween->onCompleteEvent.persistent.push_back({other->gameObject(), "STweenScale", "Pause"});
    int early = 0, late = 0;
    tween->AddOnComplete([&] { ++early; });
    tween->SetOnComplete([&] { ++late; });
    tween->Begin();
    Step(10);
    EXPECT_EQ(early, 0);
    EXPECT_EQ(late, 1);
    EXPECT_FALSE(other->isPause());

    // A layout listener calls its method by name when it is kept.
    tween->onCompleteEvent.persistent.push_back({other->gameObject(), "STweenScale", "Pause"});
    // This entry was added after SetOnComplete(), so nothing drops it and the completion pauses
    // the other tween.
    tween->Begin();
    Step(10);
    EXPECT_TRUE(other->isPause());
}

TEST_F(TweenComponentTest, StopRaisesTheCompletionAtOnceAndFreezesTheProperty) {
    STweenAlpha* tween = Fader(1.0f);
    int completed = 0;
    tween->AddOnComplete([&] { ++completed; });
    tween->Stop();  // never played: only marks the tweener complete
    EXPECT_EQ(completed, 0);
    tween->inActiveOnComplete = true;
    tween->Begin(0, 1);
    // 15 of the 60 frames the pass needs, so the completion counted below can only come from
    // Stop().
    Step(15);
    float where = group->alpha;
    tween->Stop();
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tween->gameObject()->activeSelf());  // inActiveOnComplete
    // The object is made active again so that a tween still running would show: the opacity must
    // stay and the count must remain 1.
    tween->gameObject()->SetActive(true);
    Step(5);
    EXPECT_EQ(group->alpha, where);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenComponentTest, UnscaledTimeKeepsAnimatingWhileThePauseFreezesGameTime) {
    STweenAlpha* real = Fader(0.1f);
    // Kept here because the second Fader() call replaces the shared pointer.
    engine::CanvasGroup* realGroup = group;
    STweenAlpha* game = Fader(0.1f);
    game->unscaledTime = false;
    engine::Time::SetTimeScale(0);
    real->Begin(0, 1);
    game->Begin(0, 1);
    // Ten frames are more than the six a pass needs, so the tween on real time ends while the one
    // on game time has not left its start.
    Step(10);
    EXPECT_EQ(realGroup->alpha, 1.0f);
    EXPECT_EQ(group->alpha, 0.0f);
    engine::Time::SetTimeScale(1);
    Step(10);
    EXPECT_EQ(group->alpha, 1.0f);

    // Pause holds the value where it is.
    real->Begin(0, 1);
    // Two of about six frames, so the pause falls inside the pass.
    Step(2);
    real->Pause();
    float held = realGroup->alpha;
    Step(5);
    EXPECT_EQ(realGroup->alpha, held);
    real->Resume();
    Step(10);
    EXPECT_EQ(realGroup->alpha, 1.0f);
}

TEST_F(TweenComponentTest, PlayOnStartPlaysOnlyItselfBeginPlaysTheLinkedOnes) {
    auto* go = engine::GameObject::CreateUI("Box");
    // Inactive while the tweens are added and configured, because activation is what starts a
    // playOnStart tween and the fields must be set by then.
    go->SetActive(false);
    auto* scale = go->AddComponent<STweenScale>();
    scale->duration = 0.1f;
    scale->start = {0.5f, 0.5f, 1};
    scale->end = {1, 1, 1};
    scale->playOnStart = true;
    scale->loopCount = 1;
    auto* size = go->AddComponent<STweenSize>();
    size->duration = 0.1f;
    size->start = {10, 10};
    size->end = {50, 20};
    size->loopCount = 1;
    scale->beginWith = {size};
    go->SetActive(true);  // plays the scale tween alone
    Step(10);
    EXPECT_EQ(go->transform()->localScale(), engine::Vector3(1, 1, 1));
    // Restoring before the start puts the linked tween at its start, but it does not play.
    EXPECT_EQ(go->rectTransform()->sizeDelta(), engine::Vector2(10, 10));

    scale->Begin();  // now the linked size tween plays too
    Step(10);
    EXPECT_EQ(go->rectTransform()->sizeDelta(), engine::Vector2(50, 20));

    scale->Swap();  // backward: from 1 to 0.5
    scale->Begin();
    Step(1);
    // After one of six frames the scale is still close to 1; without the swap it would be close to
    // 0.5.
    EXPECT_GT(go->transform()->localScale().x, 0.9f);
    Step(10);
    EXPECT_EQ(go->transform()->localScale(), engine::Vector3(0.5f, 0.5f, 1));
}

TEST_F(TweenComponentTest, MembersWriteTheirProperty) {
    auto* go = engine::GameObject::CreateUI("Mover");
    auto* image = go->AddComponent<engine::Image>();
    auto* color = go->AddComponent<STweenColor>();
    color->duration = 0.1f;
    color->loopCount = 1;
    color->Begin(engine::Color::black(), engine::Color::white());
    EXPECT_EQ(image->color(), engine::Color::black());  // the start colour at once, before Start
    auto* posY = go->AddComponent<STweenPositionY>();
    posY->duration = 0.1f;
    posY->loopCount = 1;
    // The x of 7 must survive, since the Y tween may write only its own coordinate.
    go->rectTransform()->SetAnchoredPosition({7, 0});
    posY->Begin(0, 40);
    auto* plain = Create("Plain");
    auto* posX = plain->AddComponent<STweenPositionX>();
    posX->duration = 0.1f;
    posX->loopCount = 1;
    // This object has no rectangle, so the X tween moves the local position; y and z must keep
    // their 3 and 4.
    plain->transform()->SetLocalPosition({0, 3, 4});
    posX->Begin(0, 9);
    Step(10);
    EXPECT_EQ(image->color(), engine::Color::white());
    EXPECT_EQ(go->rectTransform()->anchoredPosition(), engine::Vector2(7, 40));
    EXPECT_EQ(plain->transform()->localPosition(), engine::Vector3(9, 3, 4));

    // A size member without a rectangle logs and still completes.
    ScopedLogCapture log;
    auto* size = plain->AddComponent<STweenSizeX>();
    size->duration = 0.05f;
    size->loopCount = 1;
    int completed = 0;
    size->AddOnComplete([&] { ++completed; });
    size->Begin(0, 10);
    EXPECT_TRUE(log.Contains(kSizeTweenNeedsRect));
    Step(10);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenComponentTest, ConfiguredFromATemplate) {
    auto* go = engine::Resources::Instantiate("Test/UIFramework/TweenBox");
    ASSERT_NE(go, nullptr);
    auto* alpha = go->GetComponent<STweenAlpha>();
    // A fatal check, because the following ones read through the pointer.
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->easingType, EasingType::BackEasginOut);
    EXPECT_EQ(alpha->loopType, TweenLoopType::Yoyo);
    EXPECT_EQ(alpha->loopCount, 2);
    EXPECT_FLOAT_EQ(alpha->duration, 0.25f);
    EXPECT_FALSE(alpha->unscaledTime);
    auto* scale = go->GetComponent<STweenScale>();
    ASSERT_NE(scale, nullptr);
    EXPECT_TRUE(scale->useCurve);
    EXPECT_EQ(scale->animCurve.keys.size(), 2u);
    ASSERT_EQ(scale->beginWith.size(), 1u);
    // The link stored in the layout must lead to the alpha tween of this same instance.
    EXPECT_EQ(scale->beginWith[0].get(), alpha);
    // playOnStart with a curve: the scale ends on its end value.
    Step(30);
    EXPECT_EQ(go->transform()->localScale(), engine::Vector3(2, 2, 1));
}

}  // namespace
