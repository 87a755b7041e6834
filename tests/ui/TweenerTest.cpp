// Tweener stepping: completion timing, delays, loops, callbacks, lerp records.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "ui/SimpleTween.h"
#include "ui/SimpleTweenerEx.h"

namespace {

// Durations and steps are powers of two, so the float sums are exact.
TEST(Tweener, FinalValueFirstCompletionOneCheckLater) {
    SimpleTweenerEx t;
    EXPECT_TRUE(t.Completed());  // a new tweener is complete
    int calls = 0;
    auto value = t.CreateTween(10.0f, 20.0f);
    t.Reset(0.25f, &EasingObject::LinearEasing, [&](const std::vector<std::any>&) { ++calls; });
    EXPECT_FLOAT_EQ(value.Value(), 10.0f);  // right after the reset: the start value
    EXPECT_TRUE(t.Playing());

    t.Update(0.125f);
    EXPECT_FLOAT_EQ(value.Value(), 15.0f);
    EXPECT_FLOAT_EQ(t.Normalized(), 0.5f);
    t.Update(0.125f);  // the final value arrives, completion does not yet
    EXPECT_FLOAT_EQ(value.Value(), 20.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(t.Completed());  // this check fires the callback
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(t.Completed());
    t.Update(0.125f);
    EXPECT_EQ(calls, 1);  // once per finished run
    EXPECT_FALSE(t.Playing());
}

TEST(Tweener, DelayLeftoverOfALongFrameCountsTowardThePass) {
    SimpleTweener t;
    t.Reset(1.0f);
    t.Delay(0.25f);
    t.Update(0.125f);
    EXPECT_FLOAT_EQ(t.elapsed, 0.0f);
    EXPECT_FLOAT_EQ(t.delay, 0.125f);
    t.Update(0.5f);  // 0.125 s of delay left, 0.375 s of the pass
    EXPECT_FLOAT_EQ(t.delay, 0.0f);
    EXPECT_FLOAT_EQ(t.elapsed, 0.375f);
    EXPECT_FLOAT_EQ(t.LastLerp, 0.375f);
}

TEST(Tweener, YoyoRunsForwardThenBackThenCompletes) {
    SimpleTweener t;
    auto value = t.CreateTween(0.0f, 8.0f);
    t.Reset(0.5f);
    t.LoopType(TweenLoopType::Yoyo, 2);
    std::vector<float> seen;
    while (!t.Completed()) {
        t.Update(0.25f);
        seen.push_back(value.Value());
    }
    EXPECT_EQ(seen, (std::vector<float>{4, 8, 4, 0}));
}

TEST(Tweener, DefaultLoopRestartsForwardAndDropsTimeBeyondAPass) {
    SimpleTweener t;
    t.Reset(0.5f);
    t.LoopType(TweenLoopType::Default, 3);
    t.Update(0.75f);  // pass 1 ends at its end value; the extra 0.25 s is dropped
    EXPECT_FLOAT_EQ(t.LastLerp, 1.0f);
    EXPECT_FLOAT_EQ(t.elapsed, 0.0f);
    t.Update(0.25f);
    EXPECT_FLOAT_EQ(t.LastLerp, 0.5f);  // forward again
    EXPECT_EQ(t.tweenCount, 2);

    t.LoopType(TweenLoopType::Yoyo, 0);  // no count: practically endless
    EXPECT_EQ(t.tweenCount, INT_MAX);
    for (int i = 0; i < 2000; ++i) t.Update(0.25f);
    EXPECT_FALSE(t.Completed());
}

TEST(Tweener, CallbackThatRestartsItsTweenerKeepsItRunning) {
    SimpleTweenerEx t;
    int runs = 0;
    EasingComplete again = [&](const std::vector<std::any>& parms) {
        ASSERT_EQ(parms.size(), 1u);
        EXPECT_EQ(std::any_cast<int>(parms[0]), 7);
        if (++runs < 3) t.Reset(0.25f, EasingType::LinearEasing, again, {7});
    };
    t.Reset(0.25f, EasingType::LinearEasing, again, {7});
    int checks = 0;
    while (!t.Completed()) {
        t.Update(0.25f);
        ++checks;
    }
    EXPECT_EQ(runs, 3);
    // Each restart answered false in the same check, so every frame made progress.
    EXPECT_EQ(checks, 3);
}

TEST(Tweener, ForceCompleteCallsBackEvenAfterTheEndKillNever) {
    SimpleTweenerEx t;
    int calls = 0;
    t.Reset(0.25f, &EasingObject::LinearEasing, [&](const std::vector<std::any>&) { ++calls; });
    t.Update(0.25f);
    EXPECT_TRUE(t.Completed());
    EXPECT_EQ(calls, 1);
    t.ForceComplete();  // the run had finished: the callback still runs once more
    EXPECT_EQ(calls, 2);

    t.Reset(0.25f, &EasingObject::LinearEasing, [&](const std::vector<std::any>&) { ++calls; });
    t.Kill();
    EXPECT_TRUE(t.Completed());
    EXPECT_EQ(calls, 2);

    SimpleTweener plain;  // the base has no callback and just ends
    plain.Reset(1.0f);
    plain.ForceComplete();
    EXPECT_TRUE(plain.Completed());
}

TEST(Tweener, ShakeStartsAtTheEndValueAndSettlesOnTheStart) {
    SimpleTweener t;
    auto value = t.CreateTween(0.0f, 10.0f);
    t.Shake(0.5f);
    t.Update(1.0f / 1024);
    EXPECT_NEAR(value.Value(), 10.0f, 0.5f);
    float lowest = value.Value();
    for (int i = 0; i < 600 && !t.Completed(); ++i) {
        t.Update(1.0f / 1024);
        lowest = std::min(lowest, value.Value());
    }
    EXPECT_LT(lowest, 0.0f);  // it swings past the start before settling
    EXPECT_FLOAT_EQ(value.Value(), 0.0f);
}

TEST(Tweener, LerpRecordsFollowOvershootWithoutClamping) {
    SimpleTweener t;
    auto value = t.CreateTween(0.0f, 100.0f);
    auto pos = t.CreateTween(engine::Vector3{0, 0, 0}, engine::Vector3{1, 2, 3});
    t.Reset(1.0f, &EasingObject::BackEasingInOut, 1.70158f, 0.0f);
    t.Update(0.125f);
    EXPECT_LT(value.Value(), 0.0f);
    t.Update(0.75f);  // 0.875 s: beyond the end
    EXPECT_GT(value.Value(), 100.0f);
    EXPECT_GT(pos.Value().z, 3.0f);

    EXPECT_EQ(SimpleTweener::IntLerp(0, 10, 0.99f), 9);
    EXPECT_EQ(SimpleTweener::IntLerp(0, -10, 0.99f), -9);
    EXPECT_EQ(SimpleTweener::IntLerp(5, 15, 1.5f), 20);
    auto c = SimpleTweener::ColorLerp({0, 0, 0, 0}, {1, 0.5f, 0.25f, 1}, 0.5f);
    EXPECT_EQ(c, (engine::Color{0.5f, 0.25f, 0.125f, 0.5f}));
}

TEST(Tweener, ZeroOrNegativeDurationIsCompleteAtOnce) {
    SimpleTweenerEx t;
    int calls = 0;
    t.Reset(-1.0f, &EasingObject::LinearEasing, [&](const std::vector<std::any>&) { ++calls; });
    EXPECT_TRUE(t.Completed());
    t.Reset(0.0f);
    EXPECT_TRUE(t.Completed());
    EXPECT_FLOAT_EQ(t.Normalized(), 1.0f);
    EXPECT_EQ(calls, 0);
}

TEST(Tweener, CurveFormEasesByTheCurveUntilAnotherReset) {
    SimpleTweenerEx t;
    AnimationCurve curve({{0, 0, 0, 0}, {1, 1, 0, 0}});  // smooth step
    t.Reset(2.0f, curve, nullptr);
    t.Update(0.5f);  // normalised 0.25
    EXPECT_FLOAT_EQ(t.LastLerp, curve.Evaluate(0.25f));
    EXPECT_FLOAT_EQ(t.LastLerp, 0.15625f);
    t.Reset(2.0f, EasingType::LinearEasing, nullptr);
    EXPECT_TRUE(t.animCurve.empty());
    t.Update(0.5f);
    EXPECT_FLOAT_EQ(t.LastLerp, 0.25f);

    t.Reset(2.0f, curve, nullptr);
    t.Reset(2.0f);  // a plain reset drops the curve easing too
    t.Update(0.5f);
    EXPECT_FLOAT_EQ(t.LastLerp, 0.25f);

    auto line = AnimationCurve::Linear(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(line.Evaluate(0.3f), 0.3f);
    EXPECT_FLOAT_EQ(line.Evaluate(2.0f), 1.0f);
}

TEST(Tweener, SimpleTweenReportsEveryStepAlsoAfterCompletion) {
    SimpleTween<float> tween(&SimpleTweener::FloatLerp);
    std::vector<float> seen;
    tween.Tween(0.25f, 0.5f, &EasingObject::LinearEasing, 2.0f, 4.0f, [&](float v) { seen.push_back(v); });
    tween.Update(0.25f);  // delay used up
    tween.Update(0.25f);
    tween.Update(0.25f);
    tween.Update(0.25f);  // complete: still reported
    EXPECT_EQ(seen, (std::vector<float>{2, 3, 4, 4}));
    EXPECT_TRUE(tween.Completed());
}

}  // namespace
