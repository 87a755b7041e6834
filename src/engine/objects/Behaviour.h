// A component with an enabled flag, the lifecycle hooks and routines.
//
// Hooks, in order (see GameObject.h for the whole rule):
//   Awake        once, when the object is first active in its hierarchy (even if disabled)
//   OnEnable     each time it becomes enabled and active in its hierarchy
//   Start        once, before its first Update (in the frame after it was enabled)
//   FixedUpdate  every physics step; Update every frame; LateUpdate after Update and routines
//   OnDisable    each time it stops being enabled and active (also before OnDestroy)
//   OnDestroy    once, when destroyed, if Awake had run
//   OnApplicationPause(bool)  when the application goes to or returns from the background
//
// Per-frame work is opt-in: only classes that override Update, LateUpdate or FixedUpdate are
// ticked. Do not call the base hooks; they do nothing. Constructors only zero members: set up in
// Awake, where gameObject() and the template's fields are available.
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/objects/Component.h"
#include "engine/routines/Routine.h"

namespace engine {

class Behaviour : public Component {
public:
    /// The enabled flag; a disabled behaviour is not ticked but keeps its routines.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    /// Enabled and its object active in the hierarchy (i.e. OnEnable was delivered).
    bool isActiveAndEnabled() const { return enabledState_; }

    // routines
    /// Runs `routine` up to its first wait and keeps it until it ends, is stopped or this
    /// behaviour's object is deactivated or destroyed. On an inactive object it logs an error
    /// and returns an empty handle without running it.
    RoutineHandle StartRoutine(Routine routine);
    /// Destroys the routine without resuming it; no-op for ended or foreign handles.
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    /// Which per-frame hooks T overrides (bits: 1 Update, 2 LateUpdate, 4 FixedUpdate).
    template <class T>
    static constexpr uint8_t TickMask();

protected:
    Behaviour() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }

private:
    friend class detail::Lifecycle;
    friend class GameObject;
    friend class Engine;

    bool enabled_ = true;        // the flag as set by the game
    bool awoken_ = false;        // Awake delivered
    bool enabledState_ = false;  // OnEnable delivered without a matching OnDisable
    bool started_ = false;       // Start delivered
    bool startQueued_ = false;   // waiting in the engine's start list
    uint8_t tickMask_ = 0;       // hooks this class overrides (TickMask)
    uint8_t listed_ = 0;         // tick lists that hold an entry for it (same bits)
};

// Taking &T::Update from inside Behaviour: when T does not override it the name is the protected
// Behaviour::Update, reachable from here and of type void (Behaviour::*)(); when T overrides it
// (with any access) the type, or the access, differs. No call, no vtable inspection.
#define ENGINE_BEHAVIOUR_OVERRIDES(T, hook)                                                   \
    ([] {                                                                                     \
        if constexpr (requires { &T::hook; })                                                 \
            return !std::is_same_v<decltype(&T::hook), void (Behaviour::*)()>;                \
        else                                                                                  \
            return true;                                                                      \
    }())

template <class T>
constexpr uint8_t Behaviour::TickMask() {
    static_assert(std::is_base_of_v<Behaviour, T>);
    return static_cast<uint8_t>((ENGINE_BEHAVIOUR_OVERRIDES(T, Update) ? 1 : 0) |
                                (ENGINE_BEHAVIOUR_OVERRIDES(T, LateUpdate) ? 2 : 0) |
                                (ENGINE_BEHAVIOUR_OVERRIDES(T, FixedUpdate) ? 4 : 0));
}
#undef ENGINE_BEHAVIOUR_OVERRIDES

template <class T>
constexpr uint8_t detail::TickMaskOf() {
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        return Behaviour::TickMask<T>();
    } else {
        return 0;
    }
}

}  // namespace engine

#include "engine/objects/GameObject.h"
