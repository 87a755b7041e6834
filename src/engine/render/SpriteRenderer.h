// World pictures. A SpriteRenderer draws a picture as a billboard facing the camera, standing on
// its pivot at the transform's position and scaled by its world scale (pixelsPerUnit picture
// pixels = 1 world unit). A QuadRenderer draws a textured rectangle lying in its transform's
// local x-y plane (turn it 90 degrees about x for ground).
//
// Order: sortingOrder ascending, then farther from the camera first (distance along the camera's
// forward axis), then hierarchy order; ground quads usually take a low sortingOrder.
#pragma once

#include <string>

#include "engine/math/Color.h"
#include "engine/math/MathJson.h"
#include "engine/math/Vector2.h"
#include "engine/objects/Behaviour.h"

namespace engine {

class SpriteRenderer final : public Behaviour {
public:
    std::string sprite;  // picture name (see Sprites); empty = nothing drawn
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;
    float pixelsPerUnit = 100.0f;

    /// Size in world units before the transform's scale (picture pixels / pixelsPerUnit).
    Vector2 size() const;

    template <class V>
    void Reflect(V& v) {
        v.Field("sprite", sprite);
        v.Field("color", color);
        v.Field("flipX", flipX);
        v.Field("flipY", flipY);
        v.Field("sortingOrder", sortingOrder);
        v.Field("pixelsPerUnit", pixelsPerUnit, {.min = 0.001});
    }
};

class QuadRenderer final : public Behaviour {
public:
    std::string sprite;      // empty = plain colour
    Color color = Color::white();
    Vector2 size{1, 1};      // world units, centred on the transform
    Vector2 tiling{1, 1};    // picture repeats across the quad (whole numbers tile exactly)
    int sortingOrder = -100;

    template <class V>
    void Reflect(V& v) {
        v.Field("sprite", sprite);
        v.Field("color", color);
        v.Field("size", size);
        v.Field("tiling", tiling);
        v.Field("sortingOrder", sortingOrder);
    }
};

}  // namespace engine
