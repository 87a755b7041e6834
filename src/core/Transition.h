// Scene change behind a colour fade: fade to the colour, load the scene, fade back.
//
//   Transition::LoadLevel("Main", 0.2f, engine::Color::white());
//
// Remarks: the fade runs in game time (it stalls while timeScale is 0). Its overlay lives on a
// persistent layer object "TransitionCanvas", so the fade survives the load it performs.
#pragma once

#include <string>

#include "engine/math/Color.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"

class FadeOverlay;

class Transition : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "Transition";

    /// Fades to `color`, loads the scene `level` and fades back; `duration` seconds in all.
    static void LoadLevel(std::string level, float duration, engine::Color color);

    static inline engine::Weak<engine::GameObject> canvas;  // layer of the latest fade
    engine::Weak<engine::GameObject> overlay;                // this fade's full-screen colour

    /// This fade's overlay colour component (null before the fade starts and after it ends).
    FadeOverlay* Overlay() const;

protected:
    /// Creates this fade's layer object and makes it the current `canvas`.
    void Awake() override;

private:
    engine::Routine RunFade(std::string level, float duration, engine::Color color);

    engine::Weak<engine::GameObject> ownCanvas_;  // the layer this fade created and removes
};
