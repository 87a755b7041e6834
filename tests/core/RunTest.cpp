/*
 * Checks the timing of callbacks started through Run by stepping the engine one frame at a time
 * and noting the frame of each call. The fixture puts a RoutineHost on an object named Root, and
 * pending work lives only as long as that host is present and active. Some creators make their
 * first call before they return, so many tests step once first and count from frame 1. A handle's
 * IsDone is checked apart from its callback, since an aborted run can stay unfinished for a while.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/Debug.h"
#include "core/RoutineHost.h"
#include "core/Run.h"
#include "CoreFixture.h"
#include "engine/time/Time.h"

namespace {

class RunTest : public CoreFixture {
protected:
    // The base constructor has already registered the core components, which has to happen before
    // a RoutineHost can be added.
    RunTest() { hostObject = Create("Root")->AddComponent<RoutineHost>()->gameObject(); }

    /// Frame numbers (engine::Time::frameCount) at which a counter was called.
    std::function<void()> Record(std::vector<int>& frames) {
        // The vector is captured by reference, so it must outlive every run that uses the
        // recorder.
        return [&frames] { frames.push_back(engine::Time::frameCount()); };
    }

    engine::GameObject* hostObject = nullptr;
};

}  // namespace

TEST_F(RunTest, AfterCallsOnceWhenTheGameTimeHasPassed) {
    Step();  // frame 1
    std::vector<int> calls;
    auto run = Run::After(0.5f, Record(calls));
    EXPECT_FALSE(run->IsDone());
    Step(29);  // frames 2..30: 29/60 s
    EXPECT_TRUE(calls.empty());
    Step(1);  // frame 31: 0.5 s after frame 1
    EXPECT_EQ(calls, std::vector<int>{31});
    EXPECT_TRUE(run->IsDone());
    Step(60);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(RunTest, AbortBeforeTheDelaySuppressesTheCallAndStillEnds) {
    bool called = false;
    auto run = Run::After(0.5f, [&] { called = true; });
    Step(10);
    run->Abort();
    // Abort silences the callback but does not end the wait. About 0.17 of the 0.5 seconds have
    // passed here, and the handle is done only when the rest has too.
    EXPECT_FALSE(run->IsDone());
    StepSeconds(0.6);
    EXPECT_FALSE(called);
    EXPECT_TRUE(run->IsDone());
}

TEST_F(RunTest, AfterRealtimeRunsWhileGameTimeIsStopped) {
    // A time scale of 0 stops game time while frames and real time go on, so only the realtime run
    // may fire after 0.9 + 0.2 seconds.
    engine::Time::SetTimeScale(0.0f);
    bool realtime = false, gameTime = false;
    Run::AfterRealtime(1.0f, [&] { realtime = true; });
    Run::After(1.0f, [&] { gameTime = true; });
    StepSeconds(0.9);
    EXPECT_FALSE(realtime);
    StepSeconds(0.2);
    EXPECT_TRUE(realtime);
    EXPECT_FALSE(gameTime);
}

TEST_F(RunTest, NextFrameAndNextPhysicsStep) {
    std::vector<int> endOfFrame, physics;
    Step();
    auto a = Run::NextFrame(Record(endOfFrame));
    engine::Time::SetTimeScale(0.0f);  // no physics steps while paused
    auto b = Run::NextPhysicsStep(Record(physics));
    Step();
    EXPECT_EQ(endOfFrame, std::vector<int>{2});
    EXPECT_TRUE(a->IsDone());
    EXPECT_TRUE(physics.empty());
    engine::Time::SetTimeScale(1.0f);
    StepSeconds(0.05);
    // Several frames pass, but the callback belongs to one physics step and must not repeat.
    EXPECT_EQ(physics.size(), 1u);
    EXPECT_TRUE(b->IsDone());
}

TEST_F(RunTest, WaitCallsOnTheFrameThePredicateHolds) {
    bool open = false;
    std::vector<int> calls;
    Step();
    auto run = Run::Wait([&] { return open; }, Record(calls));
    Step(3);
    EXPECT_TRUE(calls.empty());
    // Set between frames 4 and 5, so the check made during frame 5 is the first to see it.
    open = true;
    Step();
    EXPECT_EQ(calls, std::vector<int>{5});
    // Already true: the call happens inside the creator.
    std::vector<int> now;
    Run::Wait([] { return true; }, Record(now));
    EXPECT_EQ(now, std::vector<int>{5});
}

TEST_F(RunTest, EachFrameRunsNowAndEveryFrameUntilAborted) {
    Step();
    std::vector<int> calls;
    auto run = Run::EachFrame(Record(calls));
    Step(3);
    run->Abort();
    Step(3);
    // Frame 1 is the call inside the creator and 2 to 4 are the three steps. The three frames
    // after the abort add nothing.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(run->IsDone());
}

TEST_F(RunTest, EveryCountsFramesOrSeconds) {
    struct Case {
        // The sign selects the unit: positive values are seconds, negative ones a number of
        // frames. So -3 means three frames and 1.5 means 90 frames at 60 per second.
        float initial, delay;
        int frames;  // frames stepped after the creator call (at frame 1)
        std::vector<int> calls;
    } cases[] = {
        {0, -3, 10, {1, 4, 7, 10}},        // now, then every third frame
        {0, 0, 3, {1, 2, 3, 4}},           // a count of 0 still waits one frame
        {0, -2.5f, 6, {1, 3, 5, 7}},       // 2.5 frames: halves go to the even 2
        {0, -3.5f, 8, {1, 5, 9}},          // 3.5 frames: halves go to the even 4
        {-0.5f, -1, 2, {1, 2, 3}},         // initial 0.5 frames rounds to none
        {-2, 1.5f, 200, {3, 93, 183}},     // two frames, then every 1.5 s (90 frames)
        {0.5f, -30, 100, {31, 61, 91}},    // half a second, then every 30 frames
    };
    for (const auto& c : cases) {
        // The old host has to go first, because a second host does not take over from an existing
        // one. It also takes leftover work of the previous case with it.
        engine::DestroyImmediate(hostObject);
        hostObject = Create("Root")->AddComponent<RoutineHost>()->gameObject();
        int start = engine::Time::frameCount();
        std::vector<int> calls;
        // Makes the creator's frame number 1 in each case, however many frames earlier cases used.
        auto run = Run::Every(c.initial, c.delay, [&] { calls.push_back(engine::Time::frameCount() - start + 1); });
        Step(c.frames);
        EXPECT_EQ(calls, c.calls) << c.initial << " " << c.delay;
        run->Abort();
        // 200 frames outlast the longest delay in the table, 90 frames, so a run that notices the
        // abort only at its next wake-up has ended too.
        Step(200);
        EXPECT_TRUE(run->IsDone());
    }
}

TEST_F(RunTest, LerpRisesToExactlyOne) {
    Step();
    std::vector<float> ts;
    auto run = Run::Lerp(1.0f, [&](float t) { ts.push_back(t); });
    Step(70);
    // One second is 60 frames. The range allows one frame either way for rounding in the summed
    // frame times.
    ASSERT_GE(ts.size(), 59u);
    EXPECT_LE(ts.size(), 61u);
    EXPECT_GT(ts.front(), 0.0f);
    for (size_t i = 1; i < ts.size(); ++i) EXPECT_GT(ts[i], ts[i - 1]);
    EXPECT_EQ(ts.back(), 1.0f);
    EXPECT_TRUE(run->IsDone());

    // No duration: one call with 1 rather than a division by zero.
    std::vector<float> none;
    auto zero = Run::Lerp(0.0f, [&](float t) { none.push_back(t); });
    Step(3);
    EXPECT_EQ(none, std::vector<float>{1.0f});
    EXPECT_TRUE(zero->IsDone());
}

TEST_F(RunTest, AbortedLerpStaysSilentButLastsItsDuration) {
    int calls = 0;
    auto run = Run::Lerp(0.5f, [&](float) { ++calls; });
    run->Abort();
    // The duration is 30 frames, so the handle is still open after 20 and finished after 40.
    Step(20);
    EXPECT_FALSE(run->IsDone());
    Step(20);
    EXPECT_TRUE(run->IsDone());
    EXPECT_EQ(calls, 1);  // only the first step ran before the abort
}

namespace {
engine::Routine Frames(int n, int* ended) {
    for (int i = 0; i < n; ++i) co_await engine::NextFrame();
    ++*ended;
}
// Taking the handle by value keeps the run alive inside the coroutine for as long as it is
// suspended.
engine::Routine WaitOn(std::shared_ptr<Run> run, int* resumedAt) {
    co_await run->WaitFor();
    *resumedAt = engine::Time::frameCount();
}
}  // namespace

TEST_F(RunTest, RoutineFormsAndWaitingOnAHandle) {
    Step();
    int ended = 0, afterCalls = 0, doneCalls = 0, resumedAt = 0;
    auto plain = Run::Routine(Frames(3, &ended));
    auto after = Run::AfterRoutine(Frames(5, &ended), [&] { ++afterCalls; });
    auto whenDone = plain->ExecuteWhenDone([&] { ++doneCalls; });
    Run::Routine(WaitOn(after, &resumedAt));
    // Both routines start at frame 1, so the one with three waits ends at frame 4 and the one with
    // five at frame 6. The waiting routine must resume in that same frame 6.
    Step(3);
    EXPECT_TRUE(plain->IsDone());
    EXPECT_FALSE(after->IsDone());
    EXPECT_EQ(doneCalls, 1);
    Step(2);
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(afterCalls, 1);
    EXPECT_TRUE(after->IsDone());
    EXPECT_EQ(resumedAt, 6);
    EXPECT_TRUE(whenDone->IsDone());
}

TEST_F(RunTest, HostDestroyedOrDeactivatedEndsPendingWorkSilently) {
    for (bool destroy : {true, false}) {
        int calls = 0;
        auto once = Run::After(0.2f, [&] { ++calls; });
        auto repeat = Run::EachFrame([&] { ++calls; });
        // EachFrame has already called once inside its creator. The reset leaves just the two
        // stepped frames to count.
        calls = 0;
        Step(2);
        EXPECT_EQ(calls, 2);
        if (destroy) {
            engine::DestroyImmediate(hostObject);
        } else {
            hostObject->SetActive(false);
        }
        // 30 frames go well past the 0.2 seconds (12 frames) of the single call, so it would have
        // fired by now if its host were still active.
        Step(30);
        EXPECT_EQ(calls, 2) << destroy;
        EXPECT_TRUE(once->IsDone()) << destroy;
        EXPECT_TRUE(repeat->IsDone()) << destroy;
        if (!destroy) engine::DestroyImmediate(hostObject);
        hostObject = Create("Root")->AddComponent<RoutineHost>()->gameObject();
    }
}

TEST_F(RunTest, WithoutAHostNothingRunsAndOneErrorIsLogged) {
    engine::DestroyImmediate(hostObject);
    EXPECT_EQ(RoutineHost::Instance(), nullptr);
    ScopedLogCapture log;
    bool called = false;
    auto run = Run::After(0.1f, [&] { called = true; });
    EXPECT_EQ(log.Count(LogType::Error), 1);
    Step(20);
    EXPECT_FALSE(called);
    // The handle still finishes, so code waiting on it does not hang when there is no host.
    EXPECT_TRUE(run->IsDone());
}

TEST_F(RunTest, ASecondHostDoesNotTakeOverAndItsDestructionKeepsTheFirst) {
    RoutineHost* first = RoutineHost::Instance();
    engine::GameObject* copy = Create("Copy");
    copy->AddComponent<RoutineHost>();
    EXPECT_EQ(RoutineHost::Instance(), first);
    engine::Destroy(copy);
    // The step gives the destruction time to take effect before the first host is checked again.
    Step();
    EXPECT_EQ(RoutineHost::Instance(), first);
}
