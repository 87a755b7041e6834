// A full-screen colour drawn above every other layer of the screen. The renderer draws each
// active FadeOverlay over its object's rectangle with `color` at opacity `alpha`.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/MathJson.h"
#include "engine/objects/Component.h"

class FadeOverlay : public engine::Component {
public:
    static constexpr std::string_view TypeName = "FadeOverlay";

    engine::Color color = engine::Color::black();  // opaque colour of the fade
    float alpha = 0.0f;                            // 0 = invisible, 1 = covers the screen

    template <class V>
    void Reflect(V& v) {
        v.Field("color", color);
        v.Field("alpha", alpha, {.min = 0, .max = 1});
    }
};
