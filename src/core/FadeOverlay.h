// A full-screen colour drawn above every other layer of the screen: the fade writes `alpha`
// each step, and the overlay passes colour and opacity on to the image beside it.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/MathJson.h"
#include "engine/objects/Behaviour.h"

class FadeOverlay : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "FadeOverlay";

    engine::Color color = engine::Color::black();  // opaque colour of the fade
    float alpha = 0.0f;                            // 0 = invisible, 1 = covers the screen

    /// Hands colour and opacity to the image drawn for this overlay (if any).
    void Apply();

    template <class V>
    void Reflect(V& v) {
        v.Field("color", color);
        v.Field("alpha", alpha, {.min = 0, .max = 1});
    }

protected:
    void LateUpdate() override { Apply(); }
};
