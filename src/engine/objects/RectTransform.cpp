/*
 * Computes UI rectangles from the parent's rectangle on demand and caches nothing, so a change to
 * an ancestor shows up at the next read. Size comes from rect(), which asks a RectTransform parent
 * for its own in turn; placement is AnchorReference() plus the anchored position. The setters
 * solve those same equations backwards for the stored fields.
 */
#include "engine/objects/RectTransform.h"

#include "engine/objects/GameObject.h"

namespace engine {

Rect RectTransform::parentRect() const {
    auto* p = parent() ? detail::ComponentAs<RectTransform>(parent()) : nullptr;
    return p ? p->rect() : Rect{};
}

// With a parent width of 400, anchors from 0.25 to 0.75 and a sizeDelta of 20, the width is 400 *
// 0.5 + 20 = 220; with pivot 0.5, x starts at -110.
Rect RectTransform::rect() const {
    Rect pr = parentRect();
    Vector2 size{pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                 pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference() const {
    Rect pr = parentRect();
    Vector2 lo = pr.min() + Vector2::Scale(pr.size(), anchorMin_);
    Vector2 hi = pr.min() + Vector2::Scale(pr.size(), anchorMax_);
    return lo + Vector2::Scale(hi - lo, pivot_);
}

Vector3 RectTransform::localPosition() const {
    Vector2 p = AnchorReference() + anchoredPosition_;
    return {p.x, p.y, localZ_};
}

void RectTransform::SetLocalPosition(Vector3 p) {
    anchoredPosition_ = Vector2{p.x, p.y} - AnchorReference();
    localZ_ = p.z;
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    // With pivot 0.5, sizeDelta 100 and anchored position 0, raising offsetMin from -50 to -30
    // gives 80 and 10, so offsetMax stays at 50.
    Vector2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2::Scale(offset, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2::Scale(offset, pivot_);
}

// The anchored position is left alone, so the rectangle grows or shrinks around its pivot.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Rect pr = parentRect();
    float parentSize = i == 0 ? pr.width : pr.height;
    sizeDelta_[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
            Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto corners = GetLocalCorners();
    for (auto& c : corners) c = TransformPoint(c);
    return corners;
}

}  // namespace engine
