/*
 * Turns mask rectangles into axis-aligned screen bounds and intersects them while walking from a
 * node's parent up to the root. No enabled mask yields nullopt, whereas masks that don't overlap
 * yield an empty rectangle.
 */
#include "engine/ui/Mask.h"

#include <algorithm>

#include "engine/objects/GameObject.h"
#include "engine/objects/RectTransform.h"

namespace engine {

Rect RectMask::ScreenClipRect() const {
    RectTransform* rt = gameObject()->rectTransform();
    if (rt == nullptr) return {};
    auto c = rt->GetWorldCorners();
    // Taking the extremes of all corners gives a rotated mask its enclosing box.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

std::optional<Rect> RectMask::ClipAbove(const GameObject& node) {
    std::optional<Rect> clip;
    for (const GameObject* o = node.parent(); o != nullptr; o = o->parent()) {
        for (RectMask* m : o->GetComponents<RectMask>()) {
            if (!m->enabled()) continue;
            Rect r = m->ScreenClipRect();
            if (!clip) {
                clip = r;
            } else {
                float x0 = std::max(clip->xMin(), r.xMin()), y0 = std::max(clip->yMin(), r.yMin());
                float x1 = std::min(clip->xMax(), r.xMax()), y1 = std::min(clip->yMax(), r.yMax());
                // Disjoint clips collapse to zero size instead of turning negative: x ranges
                // 0..100 and 150..200 give 150..150.
                clip = Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
            }
        }
    }
    return clip;
}

}  // namespace engine
