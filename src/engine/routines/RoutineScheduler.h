// Internal: owns the frames of all running routines and resumes them at their points of the
// frame. Slots are generation-checked like object handles.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/objects/Object.h"
#include "engine/routines/Routine.h"

namespace engine {

class Behaviour;

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Takes the frame, runs it to its first wait; empty handle if it ended there.
    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(RoutineHandle handle);
    /// Stop, but only when `owner` started it.
    void StopOwned(RoutineHandle handle, const Behaviour& owner);
    void StopAll(const Behaviour& owner);
    bool IsRunning(RoutineHandle handle) const;
    /// Destroys every frame without resuming anything (engine shutdown).
    void DestroyAll();
    size_t liveCount() const { return live_; }

    /// Frame phases.
    void RunFrameWaits();   // NextFrame, timed, Until
    void RunEndOfFrame();
    void RunFixedStep();

    // called from the awaiters of a running routine
    void Suspend(uint32_t slot, detail::WaitKind kind, double seconds, std::function<bool()> predicate);
    bool StartChildAndWait(uint32_t slot, Routine&& child);
    bool WaitForRoutine(uint32_t slot, RoutineHandle target);

private:
    struct Ref {
        uint32_t index;
        uint32_t generation;
    };
    struct Slot {
        Routine::Handle frame;
        uint32_t generation = 1;
        bool live = false;
        bool running = false;        // inside resume() right now
        bool stopRequested = false;  // stopped while running: destroy when it suspends
        bool dying = false;          // part of a StopAll batch
        ObjectId owner;
        detail::WaitKind kind = detail::WaitKind::NextFrame;
        bool waitsForRoutine = false;
        int frameRegistered = 0;
        double until = 0;
        std::function<bool()> predicate;
        std::vector<Ref> waiters;  // routines waiting for this one to end
        Ref child{0, 0};           // routine this one started with co_await and waits for
    };

    uint32_t Allocate(const Behaviour& owner, Routine::Handle frame);
    void Resume(uint32_t index);
    /// Destroys the frame and frees the slot; returns who waited for it.
    std::vector<Ref> Free(uint32_t index);
    void ResumeWaiters(const std::vector<Ref>& waiters);
    bool Valid(Ref r) const { return r.index < slots_.size() && slots_[r.index].live && slots_[r.index].generation == r.generation; }
    static uint64_t Key(ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; }

    std::vector<Slot> slots_;  // [0] unused
    std::vector<uint32_t> free_;
    size_t live_ = 0;
    std::vector<Ref> frameQueue_, endQueue_, fixedQueue_, scratch_;
    std::unordered_map<uint64_t, std::vector<Ref>> byOwner_;
};

}  // namespace engine
