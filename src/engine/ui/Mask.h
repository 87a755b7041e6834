// Clipping of a subtree to a rectangle. Both clip to the axis-aligned screen bounds of their own
// rectangle; pointer ray casts outside the clip miss what lies below. Nested clips intersect.
//   RectMask: clips only.
//   Mask: clips and draws (or hides, showMaskGraphic = false) the graphic on its own object.
#pragma once

#include <optional>

#include "engine/math/Rect.h"
#include "engine/objects/Behaviour.h"

namespace engine {

class RectMask : public Behaviour {
public:
    /// Screen-pixel clip rectangle of this mask alone.
    Rect ScreenClipRect() const;

    /// Intersection of every enabled clip above `node` (its own excluded), or nullopt = none.
    static std::optional<Rect> ClipAbove(const GameObject& node);
};

class Mask final : public RectMask {
public:
    bool showMaskGraphic = true;

    template <class V>
    void Reflect(V& v) {
        v.Field("showMaskGraphic", showMaskGraphic);
    }
};

}  // namespace engine
