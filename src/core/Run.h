// Scheduled callbacks without a timer of the caller's own. Every Run is a routine on the
// RoutineHost, so plain objects (and objects that may be destroyed meanwhile) can schedule work.
//
//   Run::After(0.5f, [] { Scenes... });                      // 0.5 s of game time
//   auto blink = Run::Every(0, -3, [this] { Toggle(); });    // now, then every third frame
//   blink->Abort();                                          // no further calls
//   Run::Lerp(1.0f, [w](float t) { if (w) w->SetAlpha(t); });// t rises to exactly 1
//   co_await handle->WaitFor();                              // inside another routine
//
// Remarks: the routine's first step runs inside the creator. Callbacks that touch engine
// objects should hold Weak handles: a Run outlives scene loads. Without a RoutineHost a Run
// logs an error and is done at once without calling back.
#pragma once

#include <functional>
#include <memory>

#include "engine/routines/Routine.h"

class Run : public std::enable_shared_from_this<Run> {
    struct Key {};

public:
    using Action = std::function<void()>;

    // creators: each starts at once and returns its handle
    /// Calls `action` after `aDelay` seconds of game time.
    static std::shared_ptr<Run> After(float aDelay, Action action);
    /// Calls `action` after `aDelay` seconds of real time (also while timeScale is 0).
    static std::shared_ptr<Run> AfterRealtime(float aDelay, Action action);
    /// Calls `action` at the end of the current frame.
    static std::shared_ptr<Run> NextFrame(Action action);
    /// Calls `action` after the next physics step.
    static std::shared_ptr<Run> NextPhysicsStep(Action action);
    /// Calls `action` once `predicate` holds; tested now, then once per frame.
    static std::shared_ptr<Run> Wait(std::function<bool()> predicate, Action action);
    /// Calls `action` now and then once per frame until aborted.
    static std::shared_ptr<Run> EachFrame(Action action);
    /// After a first wait, calls `action` and waits, until aborted. A delay > 0 is game seconds;
    /// 0 or -n is a count of n frames (rounded, halves to even; at least 1 between calls).
    static std::shared_ptr<Run> Every(float aInitialDelay, float aDelay, Action action);
    /// Calls `action(t)` once per frame with t rising from above 0 to exactly 1 over `duration`
    /// seconds of game time (a duration <= 0 makes one call with 1).
    static std::shared_ptr<Run> Lerp(float duration, std::function<void(float)> action);
    /// Starts `routine` on the host and calls `action` when it has ended.
    static std::shared_ptr<Run> AfterRoutine(engine::Routine routine, Action action);
    /// Starts `routine` on the host; the handle is done when it has ended.
    static std::shared_ptr<Run> Routine(engine::Routine routine);

    explicit Run(Key) {}

    // handle
    /// A pending callback is not called; repeating forms stop at their next step.
    void Abort() { abort_ = true; }
    /// True once the routine has ended (after its callback, after an abort was noticed, or when
    /// its host went away).
    bool IsDone() const;
    /// A new Run that calls `action` once this one is done (checked once per frame).
    std::shared_ptr<Run> ExecuteWhenDone(Action action);
    /// `co_await run->WaitFor();` inside a routine resumes once this Run has ended.
    engine::RoutineHandle WaitFor() const { return action_; }

private:
    static std::shared_ptr<Run> Start(std::shared_ptr<Run> run, engine::Routine routine);
    void Finish(const Action& action);

    template <class W>
    static engine::Routine OneShot(std::shared_ptr<Run> self, W wait, Action action);
    static engine::Routine EachFrameBody(std::shared_ptr<Run> self, Action action);
    static engine::Routine EveryBody(std::shared_ptr<Run> self, float initialDelay, float delay, Action action);
    static engine::Routine LerpBody(std::shared_ptr<Run> self, float duration, std::function<void(float)> action);
    static engine::Routine RoutineBody(std::shared_ptr<Run> self, engine::Routine routine, Action action);

    bool isDone_ = false;
    bool abort_ = false;
    engine::RoutineHandle action_;  // the routine on the host; empty until started
};
