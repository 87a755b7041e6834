// Timed routines: C++20 coroutines that the engine resumes at fixed points of the frame.
//
//   class Blinker : public engine::Behaviour {
//   protected:
//       void Start() override { blink_ = StartRoutine(Blink(3)); }
//   private:
//       engine::Routine Blink(int times) {
//           for (int i = 0; i < times; ++i) {          // locals live in the coroutine frame
//               visible_ = !visible_;
//               co_await engine::WaitForSeconds(0.5f);          // game time (scaled)
//           }
//           co_await engine::WaitForSecondsRealtime(1.0f);      // real time, ignores timeScale
//           co_await engine::NextFrame();                       // after Update of the next frame
//           co_await engine::WaitForEndOfFrame();               // after rendering of this frame
//           co_await engine::WaitForFixedUpdate();              // after the next physics step
//           co_await engine::WaitUntil([this] { return ready_; });  // checked once per frame
//           co_await Fade();                                    // starts and waits for a child routine
//           co_await other_;                                    // waits for a running routine
//       }
//       engine::Routine Fade();
//       engine::RoutineHandle blink_, other_;
//       bool ready_ = false, visible_ = true;
//   };
//
// Rules:
// - StartRoutine runs the routine synchronously up to its first wait, then returns its handle.
// - A routine belongs to the behaviour that started it. It is destroyed without being resumed
//   when StopRoutine/StopAllRoutines is called, when its owner is destroyed, or when the owner's
//   object is deactivated (in its hierarchy). Disabling the behaviour does not stop it.
// - Destroying a suspended routine runs the destructors of its locals (RAII clean-up works).
// - Timed waits always suspend until a later frame, even for 0 seconds; they end in the first
//   frame whose (game or unscaled) time has reached start + seconds (within a microsecond).
//   Realtime waits count unscaled frame time, so a fixed-step run is deterministic.
// - WaitUntil tests its condition at once (a true condition does not suspend), then once per
//   frame after Update.
// - A routine that waits for another routine resumes right after that routine ends — also
//   when it ends because it was stopped (so a waiter is never left hanging).
// - A child started with `co_await Child()` has the same owner and is stopped with it.
// - Routines are main-thread only. An exception escaping a routine is logged and ends it.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class Routine;

/// Generation-checked reference to a started routine; reads as not running once it ended.
struct RoutineHandle {
    uint32_t index = 0;
    uint32_t generation = 0;

    /// True while the routine has neither finished nor been stopped.
    bool IsRunning() const;
    explicit operator bool() const { return index != 0; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

/// Game-time wait (scaled by Time::timeScale); `co_await WaitForSeconds(0.5f)`.
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
};
/// Real-time wait (unscaled frame time); keeps running while the game is paused by timeScale 0.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
};
/// Resumes after the Update phase of the next frame.
struct NextFrameWait {};
inline NextFrameWait NextFrame() { return {}; }
/// Resumes after rendering of the current frame (of the next frame when awaited at that point).
struct WaitForEndOfFrame {};
/// Resumes right after the next physics step (none run while timeScale is 0).
struct WaitForFixedUpdate {};
/// Resumes once `predicate` is true; tested at once, then once per frame after Update.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};
/// Resumes once `predicate` is false.
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};

namespace detail {

enum class WaitKind : uint8_t { NextFrame, GameTime, RealTime, Until, EndOfFrame, FixedUpdate };

/// Records what the running routine in `slot` waits for (called from await_suspend).
void SuspendRoutine(uint32_t slot, WaitKind kind, double seconds, std::function<bool()> predicate);
/// Starts `child` for the owner of `slot` and makes `slot` wait for it; false if it already ended.
bool StartChildAndWait(uint32_t slot, Routine&& child);
/// Makes `slot` wait for `target`; false if `target` is not running.
bool WaitForRoutine(uint32_t slot, RoutineHandle target);
/// Logs an exception that escaped a routine.
void ReportRoutineException();

struct WaitAwaiter {
    uint32_t slot;
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;
    bool await_ready() const { return kind == WaitKind::Until && predicate(); }
    void await_suspend(std::coroutine_handle<>) { SuspendRoutine(slot, kind, seconds, std::move(predicate)); }
    void await_resume() const noexcept {}
};

}  // namespace detail

/// Return type of a routine function. A Routine does nothing until given to
/// Behaviour::StartRoutine (or awaited by another routine); dropping it unstarted destroys it.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct ChildAwaiter {
        uint32_t slot;
        Routine* child;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(std::coroutine_handle<>) { return detail::StartChildAndWait(slot, std::move(*child)); }
        void await_resume() const noexcept {}
    };
    struct HandleAwaiter {
        uint32_t slot;
        RoutineHandle target;
        bool await_ready() const { return !target.IsRunning(); }
        bool await_suspend(std::coroutine_handle<>) { return detail::WaitForRoutine(slot, target); }
        void await_resume() const noexcept {}
    };

    struct promise_type {
        uint32_t slot = 0;  // scheduler slot; 0 until started

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // The scheduler destroys finished frames itself, so the frame must stay after the end.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() { detail::ReportRoutineException(); }

        detail::WaitAwaiter await_transform(WaitForSeconds w) {
            return {slot, detail::WaitKind::GameTime, w.seconds, {}};
        }
        detail::WaitAwaiter await_transform(WaitForSecondsRealtime w) {
            return {slot, detail::WaitKind::RealTime, w.seconds, {}};
        }
        detail::WaitAwaiter await_transform(NextFrameWait) { return {slot, detail::WaitKind::NextFrame, 0, {}}; }
        detail::WaitAwaiter await_transform(WaitForEndOfFrame) { return {slot, detail::WaitKind::EndOfFrame, 0, {}}; }
        detail::WaitAwaiter await_transform(WaitForFixedUpdate) { return {slot, detail::WaitKind::FixedUpdate, 0, {}}; }
        detail::WaitAwaiter await_transform(WaitUntil w) {
            return {slot, detail::WaitKind::Until, 0, std::move(w.predicate)};
        }
        detail::WaitAwaiter await_transform(WaitWhile w) {
            return {slot, detail::WaitKind::Until, 0, [p = std::move(w.predicate)] { return !p(); }};
        }
        ChildAwaiter await_transform(Routine&& child) { return {slot, &child}; }
        HandleAwaiter await_transform(RoutineHandle target) { return {slot, target}; }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    explicit operator bool() const { return static_cast<bool>(h_); }

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : h_(h) {}
    /// Hands the frame over (to the scheduler).
    Handle Release() { return std::exchange(h_, {}); }
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }

    Handle h_;
};

}  // namespace engine
