// The first scene's screen: after two seconds of game time it fades (white) into the main screen.
#pragma once

#include "engine/objects/Behaviour.h"

class SplashScreen : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "SplashScreen";

    float delay = 2.0f;          // seconds of game time before the fade
    float fadeDuration = 0.2f;   // seconds of the fade, both halves

    template <class V>
    void Reflect(V& v) {
        v.Field("delay", delay, {.min = 0});
        v.Field("fadeDuration", fadeDuration, {.min = 0});
    }

protected:
    void Start() override;

private:
    engine::Routine ShowThenLeave();
};
