// The one walk over the canvases that both drawing and pointer ray casts use, so what is hit is
// what is seen on top: canvases in draw order, each tree pre-order (children in sibling order),
// with the opacity, clip and ray-cast flags in effect at each graphic.
#pragma once

#include <optional>
#include <vector>

#include "engine/math/Rect.h"

namespace engine {

class Canvas;
class Graphic;

struct UiDrawItem {
    Graphic* graphic = nullptr;   // transient: valid this frame
    Canvas* canvas = nullptr;     // the canvas batch it draws in
    float alpha = 1.0f;           // product of the enclosing groups and the graphic's own alpha
    bool blocksRaycasts = true;   // every enclosing group lets ray casts in
    bool interactable = true;     // every enclosing group interactable
    std::optional<Rect> clip;     // screen pixels, y up; nullopt = unclipped
    bool hiddenByMask = false;    // a Mask's own graphic with showMaskGraphic false (not drawn, still hit)
};

/// Every enabled graphic on an active object under an active canvas, first drawn first.
/// Built once per step of the frame and again only when the object tree changes (between
/// frames: every call). The list stays valid until the next call; do not keep it.
const std::vector<UiDrawItem>& CollectUiDrawItems();

}  // namespace engine
