/*
 * Runs coroutines step by step. Start gives a frame a slot and runs it to its first wait; the
 * frame files that wait through Suspend, StartChildAndWait or WaitForRoutine, and the Run
 * functions or an ending routine resume it. Freeing a slot bumps its generation, so stale queue
 * entries are not searched for on a stop but skipped later by Valid. Stepping or destroying a
 * frame runs game code that may start or stop routines, so slots are looked up by index again
 * afterwards.
 */
#include "engine/routines/RoutineScheduler.h"

#include <cassert>
#include <exception>
#include <string>

#include "base/Debug.h"
#include "engine/EngineState.h"
#include "engine/objects/GameObject.h"

namespace engine {

namespace {
// Frame times are sums of float-ish steps; a wait that is due "now" must not slip a frame.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

// Slot 0 is never handed out, so index 0 can stand for no routine.
RoutineScheduler::RoutineScheduler() { slots_.resize(1); }

RoutineScheduler::~RoutineScheduler() { DestroyAll(); }

uint32_t RoutineScheduler::Allocate(const Behaviour& owner, Routine::Handle frame) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.frame = frame;
    s.live = true;
    s.running = s.stopRequested = s.dying = s.waitsForRoutine = false;
    s.owner = owner.instanceId();
    s.predicate = nullptr;
    s.waiters.clear();
    s.child = {0, 0};
    frame.promise().slot = index;
    ++live_;
    byOwner_[Key(s.owner)].push_back({index, s.generation});
    return index;
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    Routine::Handle frame = routine.Release();
    if (!frame) return {};
    uint32_t index = Allocate(owner, frame);
    // Read before the first step: if the routine ends in it, the slot's generation moves on and
    // this handle tests as not running.
    RoutineHandle handle{index, slots_[index].generation};
    Resume(index);
    return IsRunning(handle) ? handle : RoutineHandle{};
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    // A routine stopped during its own step counts as ended at once, although its frame lives
    // until it suspends.
    return h.index != 0 && Valid({h.index, h.generation}) && !slots_[h.index].stopRequested;
}

void RoutineScheduler::Resume(uint32_t index) {
    slots_[index].running = true;
    slots_[index].waitsForRoutine = false;
    Routine::Handle frame = slots_[index].frame;
    detail::Lifecycle::Call([&] { frame.resume(); });
    // slots_ may have grown while it ran: index again.
    slots_[index].running = false;
    // A stop requested during the step takes effect here, once the frame has suspended. Waiters
    // resume only after the frame and its locals are destroyed.
    if (frame.done() || slots_[index].stopRequested) ResumeWaiters(Free(index));
}

std::vector<RoutineScheduler::Ref> RoutineScheduler::Free(uint32_t index) {
    Slot& s = slots_[index];
    // What is needed later is taken out first, because a destructor below may start a routine that
    // reuses this slot.
    std::vector<Ref> waiters = std::move(s.waiters);
    Ref child = s.child;
    Routine::Handle frame = s.frame;
    auto it = byOwner_.find(Key(s.owner));
    if (it != byOwner_.end()) {
        auto& list = it->second;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].index == index) {
                list[i] = list.back();
                list.pop_back();
                break;
            }
        }
        if (list.empty()) byOwner_.erase(it);
    }
    s.live = false;
    s.frame = {};
    s.predicate = nullptr;
    s.waiters.clear();
    // From here old handles, queue entries and waiter refs fail Valid: a ref {3, 1} no longer
    // matches slot 3 at generation 2.
    ++s.generation;
    free_.push_back(index);
    --live_;
    // Locals' destructors run here and may call back into the engine; the slot is already free.
    detail::Lifecycle::Call([&] { frame.destroy(); });
    // A child started by `co_await Child()` has no one else to wait for it.
    if (Valid(child)) Stop({child.index, child.generation});
    return waiters;
}

void RoutineScheduler::ResumeWaiters(const std::vector<Ref>& waiters) {
    for (Ref w : waiters) {
        // A waiter may have ended since it registered, and a member of a StopAll batch must not
        // run another step just before it is destroyed.
        if (Valid(w) && slots_[w.index].waitsForRoutine && !slots_[w.index].dying) Resume(w.index);
    }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    Ref r{handle.index, handle.generation};
    if (!Valid(r)) return;
    // A frame cannot be destroyed while it executes, so the flag leaves that to Resume.
    if (slots_[r.index].running) {
        slots_[r.index].stopRequested = true;
        return;
    }
    ResumeWaiters(Free(r.index));
}

void RoutineScheduler::StopOwned(RoutineHandle handle, const Behaviour& owner) {
    if (Valid({handle.index, handle.generation}) && slots_[handle.index].owner == owner.instanceId()) Stop(handle);
}

void RoutineScheduler::StopAll(const Behaviour& owner) {
    auto it = byOwner_.find(Key(owner.instanceId()));
    if (it == byOwner_.end()) return;
    // Free edits the owner's list and may erase it, so the loops need a copy.
    std::vector<Ref> batch = it->second;
    for (Ref r : batch) {
        // The whole batch is marked first because its routines may wait for each other: freeing
        // one can stop its child, and that path resumes waiters, which must pass over the batch.
        if (Valid(r)) slots_[r.index].dying = true;
    }
    std::vector<Ref> waiters;
    for (Ref r : batch) {
        // An earlier Free may already have stopped this one as a child.
        if (!Valid(r)) continue;
        if (slots_[r.index].running) {
            slots_[r.index].stopRequested = true;
            continue;
        }
        auto w = Free(r.index);
        waiters.insert(waiters.end(), w.begin(), w.end());
    }
    ResumeWaiters(waiters);
}

void RoutineScheduler::DestroyAll() {
    frameQueue_.clear();
    endQueue_.clear();
    fixedQueue_.clear();
    for (uint32_t i = 1; i < slots_.size(); ++i) {
        if (!slots_[i].live) continue;
        slots_[i].dying = true;
        Free(i);
    }
    byOwner_.clear();
}

void RoutineScheduler::Suspend(uint32_t slot, detail::WaitKind kind, double seconds, std::function<bool()> predicate) {
    assert(slot != 0 && slot < slots_.size() && slots_[slot].live);
    auto& st = detail::S();
    Slot& s = slots_[slot];
    s.kind = kind;
    s.predicate = std::move(predicate);
    // RunFrameWaits compares this with the current frame, so even a zero-second wait lasts until a
    // later frame.
    s.frameRegistered = st.frameCount;
    Ref ref{slot, s.generation};
    switch (kind) {
        case detail::WaitKind::GameTime:
            // The deadline is absolute: 2.5 seconds requested at time 12 gives 14.5.
            s.until = st.time + seconds;
            frameQueue_.push_back(ref);
            break;
        case detail::WaitKind::RealTime:
            s.until = st.unscaledTime + seconds;
            frameQueue_.push_back(ref);
            break;
        case detail::WaitKind::NextFrame:
        case detail::WaitKind::Until:
            frameQueue_.push_back(ref);
            break;
        case detail::WaitKind::EndOfFrame:
            endQueue_.push_back(ref);
            break;
        case detail::WaitKind::FixedUpdate:
            fixedQueue_.push_back(ref);
            break;
    }
}

// Runs the child's first step at once, inside the parent's step. Returns false when nothing is
// left to wait for, true when the parent is linked as a waiter.
bool RoutineScheduler::StartChildAndWait(uint32_t slot, Routine&& child) {
    Routine::Handle frame = child.Release();
    if (!frame) return false;
    const Behaviour* owner = static_cast<const Behaviour*>(detail::ResolveObject(slots_[slot].owner));
    assert(owner != nullptr);
    uint32_t index = Allocate(*owner, frame);
    Ref childRef{index, slots_[index].generation};
    Resume(index);
    if (!Valid(childRef)) return false;  // ended (or was stopped) inside its first step
    slots_[index].waiters.push_back({slot, slots_[slot].generation});
    slots_[slot].waitsForRoutine = true;
    // This link lets Free stop the child when the parent is stopped. WaitForRoutine sets none, so
    // there the target runs on.
    slots_[slot].child = childRef;
    return true;
}

bool RoutineScheduler::WaitForRoutine(uint32_t slot, RoutineHandle target) {
    Ref t{target.index, target.generation};
    // A routine waiting for itself would never be resumed.
    if (!Valid(t) || t.index == slot) return false;
    slots_[t.index].waiters.push_back({slot, slots_[slot].generation});
    slots_[slot].waitsForRoutine = true;
    return true;
}

void RoutineScheduler::RunFrameWaits() {
    auto& st = detail::S();
    // The queue is detached before the loop, so waits filed by routines resumed here are not
    // visited in this pass.
    std::vector<Ref> list = std::move(frameQueue_);
    frameQueue_ = std::move(scratch_);
    frameQueue_.clear();
    for (Ref r : list) {
        if (!Valid(r)) continue;
        Slot& s = slots_[r.index];
        if (s.waitsForRoutine) continue;  // stale entry from before a routine wait
        bool ready = st.frameCount > s.frameRegistered;
        if (ready) {
            switch (s.kind) {
                case detail::WaitKind::GameTime:
                    // With until at 14.5, a clock of 14.4999995 already counts as due.
                    ready = st.time + kTimeTolerance >= s.until;
                    break;
                case detail::WaitKind::RealTime:
                    ready = st.unscaledTime + kTimeTolerance >= s.until;
                    break;
                case detail::WaitKind::Until: {
                    auto predicate = s.predicate;  // the slot may move while game code runs
                    detail::Lifecycle::Call([&] { ready = predicate(); });
                    // The predicate may have stopped this very routine; it is then neither resumed
                    // nor queued again.
                    if (!Valid(r)) continue;
                    break;
                }
                default:
                    break;
            }
        }
        if (ready) {
            Resume(r.index);
        } else {
            frameQueue_.push_back(r);
        }
    }
    list.clear();
    scratch_ = std::move(list);  // keep the capacity for the next frame
}

void RoutineScheduler::RunEndOfFrame() {
    std::vector<Ref> list;
    // A routine that waits for the end of frame again lands in the emptied queue and runs at the
    // next call, not in this loop.
    std::swap(list, endQueue_);
    for (Ref r : list) {
        if (Valid(r) && !slots_[r.index].waitsForRoutine) Resume(r.index);
    }
}

void RoutineScheduler::RunFixedStep() {
    std::vector<Ref> list;
    std::swap(list, fixedQueue_);
    for (Ref r : list) {
        if (Valid(r) && !slots_[r.index].waitsForRoutine) Resume(r.index);
    }
}

// ---- the free functions the awaiters call -----------------------------------------------------

namespace detail {

void SuspendRoutine(uint32_t slot, WaitKind kind, double seconds, std::function<bool()> predicate) {
    S().routines.Suspend(slot, kind, seconds, std::move(predicate));
}

bool StartChildAndWait(uint32_t slot, Routine&& child) { return S().routines.StartChildAndWait(slot, std::move(child)); }

bool WaitForRoutine(uint32_t slot, RoutineHandle target) { return S().routines.WaitForRoutine(slot, target); }

// Call only from a catch handler: the bare throw rethrows the current exception to learn its type,
// and with none active it terminates the program.
void ReportRoutineException() {
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogException(std::string("exception escaped a routine, which ends: ") + e.what());
    } catch (...) {
        Debug::LogException("exception escaped a routine, which ends");
    }
}

}  // namespace detail

bool RoutineHandle::IsRunning() const {
    Engine* e = Engine::TryCurrent();
    return e != nullptr && e->state().routines.IsRunning(*this);
}

}  // namespace engine
