// A screen-space canvas: the root of a UI tree, sized to the screen and scaled from a reference
// resolution (720x1280 portrait) the way a phone UI scaler does.
//
// Scale with screen size: scale = widthRatio^(1-match) * heightRatio^match, where the ratios are
// screen / reference and match is matchWidthOrHeight (0 = keep the width, 1 = keep the height).
// The canvas rectangle is screen / scale in canvas units, so anchors see a 720-wide (match 0) or
// 1280-high (match 1) space on every screen. Constant pixel size uses scaleFactor as given.
//
// Canvases draw in ascending sortingOrder; equal orders draw in hierarchy order (later on top).
// A canvas under another canvas draws with its parent unless overrideSorting is set.
#pragma once

#include <vector>

#include "base/Enum.h"
#include "engine/math/MathJson.h"
#include "engine/math/Vector2.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/RectTransform.h"

namespace engine {

class Canvas final : public Behaviour {
public:
    BASE_NESTED_ENUM(ScaleMode, int32_t, ConstantPixelSize = 0, ScaleWithScreenSize = 1)

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{720, 1280};
    float matchWidthOrHeight = 0.0f;  // 0 = match width, 1 = match height, between = blend
    float scaleFactor = 1.0f;         // ConstantPixelSize only
    int sortingOrder = 0;
    bool overrideSorting = false;     // nested canvases: sort on their own

    /// True for a canvas with no canvas above it (it takes the screen's size).
    bool isRootCanvas() const;
    /// The root canvas this one draws with (itself when root or overrideSorting).
    Canvas* rootCanvas() const;
    /// Screen pixels per canvas unit (computed for the current screen size).
    float ComputeScale() const;
    /// Sizes and places the root canvas for the current screen (a no-op on nested canvases).
    /// Done every frame before input and drawing; call it after changing Screen size by hand.
    void Refresh();
    /// Canvas coordinates (origin at its pivot = screen centre) -> screen pixels, and back.
    Vector2 CanvasToScreen(Vector2 canvasPoint) const;
    Vector2 ScreenToCanvas(Vector2 screenPoint) const;

    /// Every active canvas of the loaded scenes that draws on its own (roots and overrides),
    /// in draw order (first drawn first). Refreshes them.
    static std::vector<Canvas*> SortedCanvases();
    /// Refreshes every root canvas.
    static void RefreshAll();

    template <class V>
    void Reflect(V& v) {
        v.Field("uiScaleMode", uiScaleMode, {.asName = true});
        v.Field("referenceResolution", referenceResolution);
        v.Field("matchWidthOrHeight", matchWidthOrHeight, {.min = 0, .max = 1});
        v.Field("scaleFactor", scaleFactor, {.min = 0.01});
        v.Field("sortingOrder", sortingOrder);
        v.Field("overrideSorting", overrideSorting);
        v.Method("Refresh", [this] { Refresh(); });
    }

protected:
    void Awake() override;
    void OnEnable() override;
};

}  // namespace engine
