// Headless animation controller: named states with clip lengths, transitions fired by named
// triggers or by the end of a clip, and events at a normalized time of a clip (hit frames).
//
//   states:      [{ "name": "Idle", "length": 1.0 },
//                 { "name": "Attack", "length": 0.6, "loop": false, "next": "Idle",
//                   "events": [{ "time": 0.5, "function": "OnHit" }] }]
//   transitions: [{ "from": "Any", "trigger": "Attack", "to": "Attack" }]
//
// An event fires exactly once each time the playhead passes its time (once per loop of a
// looping clip), then calls every listener and the reflected method of that name on the
// object's components (SendMessage). Triggers stay set until a transition consumes them.
// Re-enabling the object starts again in the default state with no triggers (pooled effects
// replay their clip each time they come out of the pool), unless Play chose a state meanwhile.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Enum.h"
#include "engine/objects/Behaviour.h"

namespace engine {

struct AnimationEvent {
    float time = 0.0f;     // normalized time in the clip, 0..1
    std::string function;  // event name / method called

    template <class V>
    void Reflect(V& v) {
        v.Field("time", time, {.min = 0, .max = 1});
        v.Field("function", function);
    }
};

struct AnimatorState {
    std::string name;
    float length = 1.0f;  // clip length in seconds at speed 1
    bool loop = true;
    float speed = 1.0f;
    std::string next;  // non-looping clips: state entered when the clip ends ("" = stay at the end)
    std::vector<AnimationEvent> events;

    template <class V>
    void Reflect(V& v) {
        v.Field("name", name);
        v.Field("length", length, {.min = 0});
        v.Field("loop", loop);
        v.Field("speed", speed);
        v.Field("next", next);
        v.Field("events", events);
    }
};

struct AnimatorTransition {
    std::string from;  // state name, or "Any"
    std::string trigger;
    std::string to;

    template <class V>
    void Reflect(V& v) {
        v.Field("from", from);
        v.Field("trigger", trigger);
        v.Field("to", to);
    }
};

class Animator : public Behaviour {
public:
    using EventListener = std::function<void(const std::string& function)>;

    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // "" = the first state
    float speed = 1.0f;
    bool unscaledTime = false;  // advance with real time (UI) instead of game time

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    /// Enters `state` at once at normalizedTime (events at exactly that time fire on the next update).
    /// Called while the object is disabled, the state is kept when it is enabled again.
    void Play(std::string_view state, float normalizedTime = 0.0f);
    const std::string& currentStateName() const { return current_ < 0 ? empty_ : states[static_cast<size_t>(current_)].name; }
    bool IsName(std::string_view state) const { return currentStateName() == state; }
    /// Playhead in clip lengths since the state was entered (1.5 = half-way through the second loop).
    float normalizedTime() const { return position_; }
    /// Clip length of `state` in seconds, or 0 for an unknown state.
    float GetClipLength(std::string_view state) const;
    void AddEventListener(EventListener listener) { listeners_.push_back(std::move(listener)); }
    /// Advances by `seconds` of clip time (Update calls it with the frame time).
    void Advance(float seconds);

    template <class V>
    void Reflect(V& v) {
        v.Field("states", states);
        v.Field("transitions", transitions);
        v.Field("defaultState", defaultState);
        v.Field("speed", speed);
        v.Field("unscaledTime", unscaledTime);
        v.Method("Rebind", [this] { Play(defaultState); });
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    int FindState(std::string_view name) const;
    void EnterDefault();
    void Enter(int state, float normalizedTime);
    void FireEvents(const AnimatorState& s, float from, float to, bool includeFrom);
    bool ConsumeTrigger();

    int current_ = -1;      // index into states; -1 = none
    float position_ = 0.0f; // normalized time since entering
    bool fromInclusive_ = false;  // events at exactly position_ still due (just entered)
    bool restartOnEnable_ = false;  // disabled since the last Awake or Play
    std::vector<std::string> triggers_;
    std::vector<EventListener> listeners_;
    std::string empty_;
};

/// A particle effect's timing (drawing comes from the renderer): plays for `duration` seconds,
/// optionally looping, then stops and, as asked, deactivates or destroys its object. With
/// playOnAwake it starts each time it is enabled, so pooled effects replay when reactivated.
class ParticleEffect : public Behaviour {
public:
    BASE_NESTED_ENUM(StopAction, int, None, Disable, Destroy)
    float duration = 1.0f;  // seconds of game time
    bool loop = false;
    bool playOnAwake = true;
    StopAction stopAction = StopAction::None;

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    /// Seconds since Play (within the current loop).
    float time() const { return time_; }

    template <class V>
    void Reflect(V& v) {
        v.Field("duration", duration, {.min = 0});
        v.Field("loop", loop);
        v.Field("playOnAwake", playOnAwake);
        v.Field("stopAction", stopAction, {.asName = true});
        v.Method("Play", [this] { Play(); });
        v.Method("Stop", [this] { Stop(); });
    }

protected:
    void OnEnable() override;
    void Update() override;

private:
    bool playing_ = false;
    float time_ = 0.0f;
};

}  // namespace engine
