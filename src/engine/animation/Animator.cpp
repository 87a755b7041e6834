/*
 * Moves a playhead through named clips in normalized time and fires the events it passes. Each
 * update runs Advance, which lets one pending trigger switch the state, moves position_, fires
 * events, and then follows a finished clip to its next state. State changes go through Enter,
 * which only resets the playhead, so events at the entry point wait for the next Advance. A second
 * component counts an effect's duration in game time and then stops, disables or destroys its
 * object.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "base/Debug.h"
#include "engine/objects/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

int Animator::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

float Animator::GetClipLength(std::string_view state) const {
    int i = FindState(state);
    return i < 0 ? 0.0f : states[static_cast<size_t>(i)].length;
}

void Animator::SetTrigger(std::string_view name) {
    if (std::find(triggers_.begin(), triggers_.end(), name) == triggers_.end()) triggers_.emplace_back(name);
}

void Animator::ResetTrigger(std::string_view name) { std::erase(triggers_, std::string(name)); }

void Animator::Play(std::string_view state, float normalizedTime) {
    int i = FindState(state);
    if (i < 0) {
        Debug::LogError("Animator on '" + (gameObject() ? gameObject()->name() : std::string("?")) +
                        "': no state \"" + std::string(state) + "\"");
        return;
    }
    // Without this, OnEnable would replace a state chosen while the object is disabled with the
    // default one.
    restartOnEnable_ = false;
    Enter(i, normalizedTime);
}

void Animator::Enter(int state, float normalizedTime) {
    current_ = state;
    position_ = std::max(0.0f, normalizedTime);
    fromInclusive_ = true;
}

void Animator::Awake() { EnterDefault(); }

void Animator::OnEnable() {
    if (!restartOnEnable_) return;
    restartOnEnable_ = false;
    triggers_.clear();
    EnterDefault();
}

void Animator::OnDisable() { restartOnEnable_ = true; }

void Animator::EnterDefault() {
    if (states.empty()) return;
    int i = defaultState.empty() ? 0 : FindState(defaultState);
    if (i < 0) {
        Debug::LogError("Animator on '" + gameObject()->name() + "': default state \"" + defaultState + "\" is unknown");
        i = 0;
    }
    Enter(i, 0.0f);
}

void Animator::Update() { Advance(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

bool Animator::ConsumeTrigger() {
    if (triggers_.empty() || current_ < 0) return false;
    const std::string& now = states[static_cast<size_t>(current_)].name;
    // List order decides, not the order the triggers were set: the first transition that fits the
    // current state and has a pending trigger wins. Other triggers wait for a later call.
    for (const auto& t : transitions) {
        if (t.from != "Any" && t.from != now) continue;
        auto it = std::find(triggers_.begin(), triggers_.end(), t.trigger);
        if (it == triggers_.end()) continue;
        int target = FindState(t.to);
        // Consumed before the target is checked, so a transition to an unknown state logs once per
        // trigger set rather than every frame.
        triggers_.erase(it);
        if (target < 0) {
            Debug::LogError("Animator on '" + gameObject()->name() + "': transition to unknown state \"" + t.to + "\"");
            return false;
        }
        Enter(target, 0.0f);
        return true;
    }
    return false;
}

void Animator::Advance(float seconds) {
    ConsumeTrigger();
    if (current_ < 0) return;
    int state = current_;
    const AnimatorState& s = states[static_cast<size_t>(state)];
    // Clip fractions per second: a 0.5 s clip with s.speed 2 and speed 1 gives 4, so a 0.1 s frame
    // moves the playhead by 0.4.
    float rate = s.length > 0 ? speed * s.speed / s.length : 1e9f;  // a zero-length clip ends at once
    float from = position_;
    float to = from + std::max(0.0f, seconds) * rate;
    // Time beyond the end is dropped: 0.9 plus 0.3 becomes 1, and the next state starts at 0, not
    // 0.2.
    if (!s.loop) to = std::min(to, 1.0f);
    bool inclusive = fromInclusive_;
    // Both fields are settled before events fire, because a listener may call Play and its new
    // position must not be overwritten.
    fromInclusive_ = false;
    position_ = to;
    FireEvents(s, from, to, inclusive);
    if (current_ != state) return;  // an event changed the state
    // position_ is read again here, so a listener that restarted this same state keeps its
    // restart.
    if (!s.loop && position_ >= 1.0f && !s.next.empty()) {
        int next = FindState(s.next);
        if (next >= 0) Enter(next, 0.0f);
        else Debug::LogError("Animator on '" + gameObject()->name() + "': next state \"" + s.next + "\" is unknown");
    }
}

void Animator::FireEvents(const AnimatorState& s, float from, float to, bool includeFrom) {
    if (s.events.empty()) return;
    int state = current_;
    // Event k-th loop instance sits at k + time; fire those in (from, to] (or [from, to] right after entering).
    int firstLoop = static_cast<int>(std::floor(from));
    // For a looping clip going from 0.8 to 2.3, k runs from 0 to 2 and an event at 0.5 sits at
    // 0.5, 1.5 and 2.5; only 1.5 is due.
    int lastLoop = s.loop ? static_cast<int>(std::floor(to)) : 0;
    for (int k = std::max(0, firstLoop); k <= lastLoop; ++k) {
        for (const AnimationEvent& e : s.events) {
            float at = static_cast<float>(k) + e.time;
            bool due = (at > from || (includeFrom && at == from)) && at <= to;
            if (!s.loop && k > 0) due = false;
            if (!due) continue;
            std::string function = e.function;  // listeners may change the state list
            // Called from a copy, so a listener may add others; those hear the next event onwards.
            auto listeners = listeners_;
            for (auto& l : listeners) l(function);
            if (gameObject() != nullptr) gameObject()->SendMessage(function);
            if (current_ != state) return;
        }
    }
}

// ---- ParticleEffect -------------------------------------------------------------------------

void ParticleEffect::Play() {
    playing_ = true;
    time_ = 0.0f;
}

void ParticleEffect::Stop() { playing_ = false; }

void ParticleEffect::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleEffect::Update() {
    if (!playing_) return;
    time_ += Time::deltaTime();
    if (time_ < duration) return;
    // Keeps the overshoot, so 1.2 s into a 1 s loop becomes 0.2. A zero duration skips this, since
    // fmod by zero is NaN, and ends like a one-shot.
    if (loop && duration > 0) {
        time_ = std::fmod(time_, duration);
        return;
    }
    playing_ = false;
    if (stopAction == StopAction::Disable) gameObject()->SetActive(false);
    else if (stopAction == StopAction::Destroy) Destroy(gameObject());
}

}  // namespace engine
