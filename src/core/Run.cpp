/*
 * Turns callbacks into host routines. Each creator makes a Run, passes it as `self` to one of the
 * coroutine bodies and lets Start hand that body to the RoutineHost. The shared `self` in the
 * coroutine keeps the Run alive even when the caller drops the handle. Abort only sets a flag,
 * which the bodies read when they resume, so an abort never cuts a wait short.
 */
#include "core/Run.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Debug.h"
#include "core/RoutineHost.h"
#include "engine/time/Time.h"

namespace {

/// A frame count given as -delay: the nearest whole number, halves to even.
int FramesOf(float delay) {
    // Under the default rounding mode -2.5 gives 2 and -3.5 gives 4.
    float n = std::nearbyint(-delay);
    // Written as a negation so that NaN also ends up as 0, along with positive delays.
    if (!(n > 0)) return 0;
    // The int maximum becomes 2147483648 as a float, so >= catches each value that the cast could
    // not hold.
    return n >= static_cast<float>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                     : static_cast<int>(n);
}

}  // namespace

std::shared_ptr<Run> Run::Start(std::shared_ptr<Run> run, engine::Routine routine) {
    RoutineHost* host = RoutineHost::Instance();
    if (!host) {
        Debug::LogError("Run: no RoutineHost exists; the scheduled action is dropped");
        run->isDone_ = true;
        return run;
    }
    // The body runs to its first wait inside this call, so a callback made in that step still
    // finds action_ empty.
    run->action_ = host->StartRoutine(std::move(routine));
    // An inactive host refuses the routine (logged by the engine): it will never run.
    if (!run->action_) run->isDone_ = true;
    return run;
}

// The flag covers a missing host and a body that reached its end; the handle covers a routine that
// was stopped before it could set the flag.
bool Run::IsDone() const { return isDone_ || (action_ && !action_.IsRunning()); }

void Run::Finish(const Action& action) {
    // isDone_ is set after the call, so the callback still sees its own Run as unfinished.
    if (!abort_ && action) action();
    isDone_ = true;
}

template <class W>
engine::Routine Run::OneShot(std::shared_ptr<Run> self, W wait, Action action) {
    self->isDone_ = false;
    co_await std::move(wait);
    self->Finish(action);
}

engine::Routine Run::EachFrameBody(std::shared_ptr<Run> self, Action action) {
    self->isDone_ = false;
    // An empty action ends the Run at once. An abort made inside the action takes effect one frame
    // later, when this test runs again.
    while (!self->abort_ && action) {
        action();
        co_await engine::NextFrame();
    }
    self->isDone_ = true;
}

engine::Routine Run::EveryBody(std::shared_ptr<Run> self, float initialDelay, float delay, Action action) {
    self->isDone_ = false;
    if (initialDelay > 0) {
        co_await engine::WaitForSeconds(initialDelay);
    } else {
        // An initial delay of 0 gives no frames, so the first call happens inside the creator.
        for (int i = FramesOf(initialDelay); i > 0; --i) co_await engine::NextFrame();
    }
    while (!self->abort_ && action) {
        action();
        if (delay > 0) {
            co_await engine::WaitForSeconds(delay);
        } else {
            // At least one frame must pass here: with a delay of 0 the loop would otherwise spin
            // without ever yielding. -3 waits three frames.
            for (int i = std::max(1, FramesOf(delay)); i > 0; --i) co_await engine::NextFrame();
        }
    }
    self->isDone_ = true;
}

engine::Routine Run::LerpBody(std::shared_ptr<Run> self, float duration, std::function<void(float)> action) {
    self->isDone_ = false;
    float t = 0.0f;
    for (;;) {
        // A zero, negative or NaN duration would never reach 1 (or divide by zero): it is over at once.
        t = duration > 0 ? std::clamp(t + engine::Time::deltaTime() / duration, 0.0f, 1.0f) : 1.0f;
        // After an abort t still climbs to 1 without calls, and only then is the Run done.
        if (!self->abort_ && action) action(t);
        // This wait comes before the exit test, so the Run is done one frame after the call with
        // 1.
        co_await engine::NextFrame();
        if (t >= 1.0f) break;
    }
    self->isDone_ = true;
}

engine::Routine Run::RoutineBody(std::shared_ptr<Run> self, engine::Routine routine, Action action) {
    self->isDone_ = false;
    // An empty routine counts as already ended, so the action follows at once.
    if (routine) co_await std::move(routine);
    self->Finish(action);
}

std::shared_ptr<Run> Run::After(float aDelay, Action action) {
    auto run = std::make_shared<Run>(Key{});
    return Start(run, OneShot(run, engine::WaitForSeconds(aDelay), std::move(action)));
}

std::shared_ptr<Run> Run::AfterRealtime(float aDelay, Action action) {
    auto run = std::make_shared<Run>(Key{});
    return Start(run, OneShot(run, engine::WaitForSecondsRealtime(aDelay), std::move(action)));
}

std::shared_ptr<Run> Run::NextFrame(Action action) {
    auto run = std::make_shared<Run>(Key{});
    return Start(run, OneShot(run, engine::WaitForEndOfFrame{}, std::move(action)));
}

std::shared_ptr<Run> Run::NextPhysicsStep(Action action) {
    auto run = std::make_shared<Run>(Key{});
    return Start(run, OneShot(run, engine::WaitForFixedUpdate{}, std::move(action)));
}

std::shared_ptr<Run> Run::Wait(std::function<bool()> predicate, Action action) {
    auto run = std::make_shared<Run>(Key{});
    if (!predicate) predicate = [] { return true; };
    return Start(run, OneShot(run, engine::WaitUntil(std::move(predicate)), std::move(action)));
}

std::shared_ptr<Run> Run::EachFrame(Action action) {
    auto run = std::make_shared<Run>(Key{});
    return Start(run, EachFrameBody(run, std::move(action)));
}

std::shared_ptr<Run> Run::Every(float aInitialDelay, float aDelay, Action action) {
    auto run = std::make_shared<Run>(Key{});
    return Start(run, EveryBody(run, aInitialDelay, aDelay, std::move(action)));
}

std::shared_ptr<Run> Run::Lerp(float duration, std::function<void(float)> action) {
    auto run = std::make_shared<Run>(Key{});
    return Start(run, LerpBody(run, duration, std::move(action)));
}

std::shared_ptr<Run> Run::AfterRoutine(engine::Routine routine, Action action) {
    auto run = std::make_shared<Run>(Key{});
    return Start(run, RoutineBody(run, std::move(routine), std::move(action)));
}

std::shared_ptr<Run> Run::Routine(engine::Routine routine) {
    auto run = std::make_shared<Run>(Key{});
    return Start(run, RoutineBody(run, std::move(routine), {}));
}

std::shared_ptr<Run> Run::ExecuteWhenDone(Action action) {
    // Held weakly so that waiting does not prolong this Run's life; one that is already gone
    // counts as done.
    std::weak_ptr<Run> self = weak_from_this();
    return Wait([self] {
        auto run = self.lock();
        return !run || run->IsDone();
    }, std::move(action));
}
