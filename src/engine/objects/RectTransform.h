// Rectangle layout for UI: the rectangle is placed inside the parent's rectangle by anchors
// (fractions of the parent), a pivot (fraction of itself), an anchored position and a size delta.
//
//   anchorMin = anchorMax = (0.5, 0.5), sizeDelta = (200, 80): a 200x80 box centred on the parent.
//   anchorMin = (0,0), anchorMax = (1,1), sizeDelta = (0,0):   stretches over the whole parent.
//
// A root rectangle (or one under a plain Transform) lays out inside an empty rectangle at its
// parent's origin, so its size is sizeDelta: canvases set their size that way.
#pragma once

#include <array>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/objects/Transform.h"

namespace engine {

class RectTransform final : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v) { anchorMin_ = v; }
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v) { anchorMax_ = v; }
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 v) { pivot_ = v; }
    /// Pivot position relative to the anchor reference point, in parent units.
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 v) { anchoredPosition_ = v; }
    /// Size minus the span of the anchors.
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }

    /// The rectangle in its own local space (origin at the pivot).
    Rect rect() const;
    /// The parent's rectangle in the parent's local space (empty at a root).
    Rect parentRect() const;
    /// Lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    /// Makes the size along `axis` equal to `size` keeping the anchors (changes sizeDelta).
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    /// Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    std::array<Vector3, 4> GetLocalCorners() const;

    /// Derived from the layout: anchor reference point + anchoredPosition (z kept).
    Vector3 localPosition() const override;
    /// Moves the anchored position so the pivot lands on `p`.
    void SetLocalPosition(Vector3 p) override;

private:
    friend class GameObject;
    /// Parent point the anchored position is measured from.
    Vector2 AnchorReference() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100, 100};
    float localZ_ = 0.0f;
};

}  // namespace engine
