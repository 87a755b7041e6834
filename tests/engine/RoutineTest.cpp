// Routine semantics: when each wait resumes, stopping with the owner, awaiting routines.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "Probe.h"
#include "engine/testing/EngineFixture.h"

using namespace engine;

namespace {

/// Hosts routines for the tests and logs the phases of the frame around them.
class Host : public Behaviour {
public:
    // Not owned. While it is null the hooks log nothing, so tests that just need an owner for
    // their routines leave it unset.
    std::vector<std::string>* log = nullptr;

protected:
    void Update() override {
        if (log) log->push_back("Update" + std::to_string(Time::frameCount()));
    }
    void LateUpdate() override {
        if (log) log->push_back("LateUpdate" + std::to_string(Time::frameCount()));
    }
    void FixedUpdate() override {
        if (log) log->push_back("Fixed" + std::to_string(Time::frameCount()));
    }
};

/// Sets a flag when destroyed: proves a stopped routine's locals were destroyed.
struct Guard {
    // Points at a local of the test, which must outlive the coroutine frame that holds the guard.
    bool* flag;
    ~Guard() { *flag = true; }
};

}  // namespace

class RoutineTest : public engine::testing::EngineFixture {
protected:
    // The base fixture is constructed before this member, so Create can already be used here. The
    // host therefore exists from frame 0 on.
    Host* host = Create("Host")->AddComponent<Host>();
    std::vector<std::string> log;
};

struct WaitCase {
    const char* name;
    // A factory rather than a finished routine, so a coroutine is created when the test runs and
    // writes to that test's own log.
    std::function<Routine(std::vector<std::string>&)> make;
    std::vector<std::string> expected;  // phases of frames 1..3 with the resume marked "R"
};

class RoutineWaits : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

// Started between frames (at frame 0); each case marks where it resumes among the frame phases.
TEST_P(RoutineWaits, ResumeAtTheirPointOfTheFrame) {
    // Host and routine write to the same vector, which is what places the "R" entries among the
    // frame phases.
    host->log = &log;
    // At 1/60 s a frame, physics is due at t = 2/60 and then at 4/60, so three frames contain just
    // one step, "Fixed2".
    Time::SetFixedDeltaTime(1.0f / 30.0f);  // a physics step every second frame
    host->StartRoutine(GetParam().make(log));
    Step(3);
    EXPECT_EQ(log, GetParam().expected) << GetParam().name;
}

namespace {
// Resumes between Update and LateUpdate. Started at frame 0, the first wait ends in frame 1; the
// second begins there and ends in frame 2, giving R1 and R2.
Routine NextFrameTwice(std::vector<std::string>& log) {
    co_await NextFrame();
    log.push_back("R" + std::to_string(Time::frameCount()));
    co_await NextFrame();
    log.push_back("R" + std::to_string(Time::frameCount()));
}
Routine EndOfFrame(std::vector<std::string>& log) {
    co_await WaitForEndOfFrame();
    log.push_back("R" + std::to_string(Time::frameCount()));
}
// Frame 1 has no physics step, so the wait lasts until frame 2 and resumes after the FixedUpdate
// hooks but before Update.
Routine FixedStep(std::vector<std::string>& log) {
    co_await WaitForFixedUpdate();
    log.push_back("R" + std::to_string(Time::frameCount()));
}
Routine Seconds(std::vector<std::string>& log) {
    co_await WaitForSeconds(2.0f / 60.0f);  // due in frame 2 exactly (sums of 1/60 must not slip)
    log.push_back("R" + std::to_string(Time::frameCount()));
}
Routine ZeroSeconds(std::vector<std::string>& log) {
    co_await WaitForSeconds(0);  // still waits for a later frame
    log.push_back("R" + std::to_string(Time::frameCount()));
}
}  // namespace

// The case names become part of the test names, so they must be unique and made of characters that
// gtest accepts there, such as letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoutineWaits,
    ::testing::Values(
        WaitCase{"NextFrame", NextFrameTwice,
                 {"Update1", "R1", "LateUpdate1", "Fixed2", "Update2", "R2", "LateUpdate2", "Update3", "LateUpdate3"}},
        WaitCase{"EndOfFrame", EndOfFrame,
                 {"Update1", "LateUpdate1", "R1", "Fixed2", "Update2", "LateUpdate2", "Update3", "LateUpdate3"}},
        WaitCase{"FixedUpdate", FixedStep,
                 {"Update1", "LateUpdate1", "Fixed2", "R2", "Update2", "LateUpdate2", "Update3", "LateUpdate3"}},
        WaitCase{"Seconds", Seconds,
                 {"Update1", "LateUpdate1", "Fixed2", "Update2", "R2", "LateUpdate2", "Update3", "LateUpdate3"}},
        WaitCase{"ZeroSeconds", ZeroSeconds,
                 {"Update1", "R1", "LateUpdate1", "Fixed2", "Update2", "LateUpdate2", "Update3", "LateUpdate3"}}),
    [](const auto& p) { return std::string(p.param.name); });

// The resume point of NextFrame lies after Update, so a routine started inside Update could still
// reach it in the same frame. It must not: the values are 1 and then 2, whereas a routine started
// between frames resumes in frame 1.
TEST_F(RoutineTest, RunsSynchronouslyToItsFirstWaitAndNextFrameFromUpdateSkipsThisFrame) {
    struct Starter : Behaviour {
        std::vector<int> resumed;
        void Update() override {
            if (Time::frameCount() == 1) StartRoutine(Body());
        }
        Routine Body() {
            resumed.push_back(Time::frameCount());  // synchronous part, inside Update of frame 1
            co_await NextFrame();
            resumed.push_back(Time::frameCount());
        }
    };
    auto* s = Create("S")->AddComponent<Starter>();
    Step();
    EXPECT_EQ(s->resumed, (std::vector<int>{1}));
    Step();
    EXPECT_EQ(s->resumed, (std::vector<int>{1, 2}));
}

TEST_F(RoutineTest, WaitUntilChecksAtOnceThenOncePerFrame) {
    bool ready = true;
    int checks = 0, done = 0;
    // A coroutine made from a lambda reaches its captures through the lambda object, so that
    // object must stay alive as long as the routine can resume. Keeping it in a named local does
    // this.
    auto body = [&]() -> Routine {
        // The comma expression counts the call and then returns ready. The first wait accounts for
        // one check, the second for one at the await and three in the frames, 5 in total.
        co_await WaitUntil([&] { return ++checks, ready; });
        ++done;  // true at once: no suspension
        ready = false;
        co_await WaitUntil([&] { return ++checks, ready; });
        ++done;
    };
    host->StartRoutine(body());
    EXPECT_EQ(done, 1);
    Step(3);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(checks, 5);  // once at the await, then frames 1..3
    ready = true;
    Step();
    EXPECT_EQ(done, 2);
}

TEST_F(RoutineTest, TimeScaleZeroStopsGameWaitsButNotRealtimeWaits) {
    // Set before the routines start, so game time does not move at all during their waits.
    Time::SetTimeScale(0);
    bool game = false, real = false;
    auto g = [&]() -> Routine {
        co_await WaitForSeconds(0.1f);
        game = true;
    };
    auto r = [&]() -> Routine {
        co_await WaitForSecondsRealtime(0.1f);
        real = true;
    };
    int fixedSteps = 0;
    auto f = [&]() -> Routine {
        for (;;) {
            co_await WaitForFixedUpdate();
            ++fixedSteps;
        }
    };
    host->StartRoutine(g());
    host->StartRoutine(r());
    host->StartRoutine(f());
    // 5/60 s is about 0.083 s, still short of the 0.1 s wait.
    Step(5);
    EXPECT_FALSE(real);
    Step(1);  // 6/60 s = 0.1 s of real time
    EXPECT_TRUE(real);
    // Another second of real time passes, yet neither the game wait nor a physics step becomes
    // due, because both follow scaled time.
    StepSeconds(1.0);
    EXPECT_FALSE(game);
    EXPECT_EQ(fixedSteps, 0);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_GT(Time::unscaledDeltaTime(), 0.0f);
    Time::SetTimeScale(1);
    // With the scale back at 1 the game wait needs its full 0.1 s, since none of it elapsed
    // earlier. Physics steps resume in the same span.
    StepSeconds(0.1);
    EXPECT_TRUE(game);
    EXPECT_GT(fixedSteps, 0);
}

TEST_F(RoutineTest, OwnerDestroyedOrDeactivatedMidWaitDestroysTheFrameWithoutResuming) {
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode == 0 ? "destroyed" : mode == 1 ? "deactivated" : "parent deactivated");
        GameObject* parent = Create("Parent");
        GameObject* go = Create("Owner", parent);
        auto* owner = go->AddComponent<Host>();
        bool cleaned = false, resumed = false;
        auto body = [&]() -> Routine {
            // Lives in the coroutine frame, so the flag turns true exactly when that frame is
            // destroyed, whether or not the body was finished.
            Guard guard{&cleaned};
            co_await WaitForSeconds(0.5f);
            resumed = true;
        };
        RoutineHandle h = owner->StartRoutine(body());
        EXPECT_TRUE(h.IsRunning());
        Step();
        if (mode == 0) Destroy(go);
        if (mode == 1) go->SetActive(false);
        if (mode == 2) parent->SetActive(false);
        // Needed for the destroyed case, where Destroy does its work at the end of a frame.
        Step();
        EXPECT_TRUE(cleaned);
        EXPECT_FALSE(h.IsRunning());
        // Activating the objects again must not revive the routine. In mode 0 the owner is gone,
        // so its pointer must not be touched.
        if (mode != 0) go->SetActive(true), parent->SetActive(true);
        // One second is well past the 0.5 s wait, so a surviving routine would have resumed by
        // now.
        StepSeconds(1.0);
        EXPECT_FALSE(resumed);
        Destroy(parent);
        Step();
    }
}

// Disabling the component differs from deactivating its object: the hooks stop, but the routine
// keeps resuming, once in each of the three frames.
TEST_F(RoutineTest, DisablingTheOwnerKeepsItsRoutines) {
    int ticks = 0;
    auto body = [&]() -> Routine {
        for (;;) {
            co_await NextFrame();
            ++ticks;
        }
    };
    host->StartRoutine(body());
    host->SetEnabled(false);
    Step(3);
    EXPECT_EQ(ticks, 3);
}

TEST_F(RoutineTest, StopRoutineAndStopAll) {
    bool cleaned = false;
    int after = 0;
    auto body = [&]() -> Routine {
        Guard guard{&cleaned};
        co_await NextFrame();
        ++after;
    };
    RoutineHandle h = host->StartRoutine(body());
    // The coroutine frame is destroyed inside this call, so the guard has fired before any Step.
    host->StopRoutine(h);
    EXPECT_TRUE(cleaned);
    EXPECT_FALSE(h.IsRunning());
    host->StopRoutine(h);  // stale handle: no-op

    auto loop = [&]() -> Routine {
        for (;;) co_await NextFrame();
    };
    RoutineHandle a = host->StartRoutine(loop());
    RoutineHandle b = host->StartRoutine(loop());
    auto* other = Create("Other")->AddComponent<Host>();
    other->StopRoutine(a);  // not its routine
    EXPECT_TRUE(a.IsRunning());
    host->StopAllRoutines();
    EXPECT_FALSE(a.IsRunning());
    EXPECT_FALSE(b.IsRunning());
    Step();
    EXPECT_EQ(after, 0);
}

TEST_F(RoutineTest, ARoutineCanStopItselfOrItsOwner) {
    bool after = false;
    auto selfStop = [&]() -> Routine {
        co_await NextFrame();
        host->StopAllRoutines();  // stops the running routine: it ends at its next wait
        co_await NextFrame();
        after = true;
    };
    RoutineHandle h = host->StartRoutine(selfStop());
    Step(3);
    EXPECT_FALSE(after);
    EXPECT_FALSE(h.IsRunning());

    auto killOwner = [&]() -> Routine {
        co_await NextFrame();
        // The owner disappears while its routine is still executing, so the coroutine frame has to
        // last until the next co_await, where the routine ends.
        DestroyImmediate(host->gameObject());
        co_await NextFrame();
        after = true;
    };
    // The lambda captures host by reference, so this assignment decides which object it destroys.
    host = Create("Host2")->AddComponent<Host>();
    h = host->StartRoutine(killOwner());
    Step(3);
    EXPECT_FALSE(after);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, AwaitingAnotherRoutine) {
    std::vector<std::string> order;
    auto child = [&](int frames) -> Routine {
        for (int i = 0; i < frames; ++i) co_await NextFrame();
        order.push_back("child done " + std::to_string(Time::frameCount()));
    };
    auto parent = [&]() -> Routine {
        // The child begins at frame 0 within the parent's first step and waits through frames 1
        // and 2. The parent continues in the same frame in which the child ends, so both log 2.
        co_await child(2);
        order.push_back("parent " + std::to_string(Time::frameCount()));
        co_await child(0);  // ends inside its first step: no suspension
        order.push_back("parent again " + std::to_string(Time::frameCount()));
    };
    host->StartRoutine(parent());
    Step(3);
    EXPECT_EQ(order, (std::vector<std::string>{"child done 2", "parent 2", "child done 2", "parent again 2"}));

    // Waiting for a handle: a stopped target still releases its waiter.
    auto forever = [&]() -> Routine {
        for (;;) co_await NextFrame();
    };
    RoutineHandle target = host->StartRoutine(forever());
    bool released = false;
    auto waiter = [&]() -> Routine {
        co_await target;
        released = true;
    };
    auto* other = Create("Other")->AddComponent<Host>();
    // The waiter belongs to another host, so stopping the target cannot stop the waiter as well.
    other->StartRoutine(waiter());
    Step(2);
    EXPECT_FALSE(released);
    // The waiter is resumed inside this call; no Step comes between it and the check.
    host->StopRoutine(target);
    EXPECT_TRUE(released);
}

TEST_F(RoutineTest, ChildRoutinesDieWithTheirOwnerAndTheirParent) {
    bool childCleaned = false;
    auto child = [&]() -> Routine {
        Guard guard{&childCleaned};
        for (;;) co_await NextFrame();
    };
    auto parent = [&]() -> Routine { co_await child(); };
    RoutineHandle p = host->StartRoutine(parent());
    Step();
    // Only the parent is stopped by handle. The child it awaits is suspended in an endless loop
    // and must be destroyed along with it.
    host->StopRoutine(p);
    EXPECT_TRUE(childCleaned);
}

TEST_F(RoutineTest, MisuseIsReported) {
    ScopedLogCapture capture;
    GameObject* go = Create("Sleeping");
    auto* h = go->AddComponent<Host>();
    go->SetActive(false);
    bool ran = false;
    auto body = [&]() -> Routine {
        ran = true;
        co_return;
    };
    // The start is refused with an empty handle. Calling body() only creates the coroutine, and
    // its code does not run until a start is accepted, so ran stays false.
    EXPECT_FALSE(h->StartRoutine(body()));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(capture.Contains("inactive"));

    auto throws = [&]() -> Routine {
        // The wait moves the throw out of StartRoutine and into the next Step, which must end the
        // routine and log the text rather than let the exception escape.
        co_await NextFrame();
        throw std::runtime_error("boom");
    };
    RoutineHandle t = host->StartRoutine(throws());
    Step();
    EXPECT_FALSE(t.IsRunning());
    EXPECT_TRUE(capture.Contains("boom"));
}
