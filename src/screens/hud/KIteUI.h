// The kite: every few minutes (real time, so also while the game is paused) it flies across the
// screen; a tap on it opens the kite popup with its soldier offer.
//
// Remarks: the flight itself is the layout's (the animator's "Move" and "Hide" states and the
// tweens on `body`, which play when it is shown).
#pragma once

#include "engine/animation/Animator.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/templates/Resources.h"

class KIteUI : public engine::Behaviour {
public:
    static constexpr float FIRST_MIN = 60.0f;   // seconds before the first flight
    static constexpr float FIRST_MAX = 120.0f;
    static constexpr float NEXT_MIN = 180.0f;   // seconds between flights
    static constexpr float NEXT_MAX = 360.0f;

    // ---- layout
    engine::Weak<engine::Animator> animator;
    engine::Weak<engine::GameObject> body;  // the flying kite, the tap target

    // ---- state
    float leftTime = 0.0f;  // real seconds until the next flight

    float LeftTime() const { return leftTime; }
    /// The tap on the flying kite.
    void OnClickKite();

    template <class V>
    void Reflect(V& v) {
        v.Field("animator", animator);
        v.Field("body", body);
        v.Method("OnClickKite", [this] { OnClickKite(); });
    }

protected:
    void Start() override;
    void Update() override;

private:
    void SetTrigger(const char* trigger);
};
