/*
 * Moves the content by changing its anchored position, after comparing content and view bounds in
 * the viewport's local space. Drag and wheel handlers move it directly; LateUpdate then measures
 * the drag's velocity, or, once the drag is over, runs the spring and the inertia. CalculateOffset
 * supplies the correction that dragging, clamping and springing share. LateUpdate also compares
 * the position with that of the previous frame to raise onValueChanged, whatever caused the move.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
/// How far a drag past the edge moves the content: less and less the further it is pulled.
float RubberDelta(float overStretching, float viewSize) {
    // The result approaches viewSize but never reaches it: a pull of 100 in a view of 400 gives
    // about 48. The guard avoids dividing by an empty view.
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(overStretching);
}
}  // namespace

RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return gameObject()->rectTransform();
}

Rect ScrollRect::ViewBounds() const {
    RectTransform* v = ViewRect();
    return v ? v->rect() : Rect{};
}

Rect ScrollRect::ContentBounds() const {
    RectTransform* c = content.get();
    RectTransform* v = ViewRect();
    if (c == nullptr || v == nullptr) return {};
    auto corners = c->GetWorldCorners();
    Vector2 lo{Mathf::Infinity, Mathf::Infinity}, hi{Mathf::NegativeInfinity, Mathf::NegativeInfinity};
    for (const Vector3& w : corners) {
        // Going through world space takes in any scale or rotation between the content and the
        // viewport.
        Vector2 p = v->InverseTransformPoint(w).xy();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    Rect view = v->rect();
    // Content smaller than the view lines up with the view on the side of its pivot.
    Vector2 size = hi - lo;
    Vector2 pivot = c->pivot();
    for (int a = 0; a < 2; ++a) {
        float vs = a == 0 ? view.width : view.height;
        if (size[a] < vs) {
            float diff = vs - size[a];
            // The box is padded to the view's size. With a view 400 high, content 100 high and
            // pivot y 1, all 300 are added below, so the content's top is what lines up with the
            // view's top.
            lo[a] -= diff * pivot[a];
            hi[a] += diff * (1 - pivot[a]);
        }
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Rect cb = ContentBounds();
    Rect vb = ViewBounds();
    // Returns the correction, not the overhang: with the view at x 0..400, content at 0..1000 and
    // delta 50, the left edge lands at 50 and offset.x is -50. ContentBounds is at least as large
    // as the view, so opposite edges don't both need correcting.
    Vector2 lo = cb.min() + delta, hi = cb.max() + delta;
    if (horizontal) {
        if (lo.x > vb.xMin()) offset.x = vb.xMin() - lo.x;
        else if (hi.x < vb.xMax()) offset.x = vb.xMax() - hi.x;
    }
    if (vertical) {
        if (hi.y < vb.yMax()) offset.y = vb.yMax() - hi.y;
        else if (lo.y > vb.yMin()) offset.y = vb.yMin() - lo.y;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    RectTransform* c = content.get();
    if (c == nullptr) return;
    Vector2 cur = c->anchoredPosition();
    // A locked axis keeps its current coordinate, whatever the caller worked out.
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (p != cur) c->SetAnchoredPosition(p);
}

bool ScrollRect::ScreenToViewLocal(Vector2 screen, Vector2& out) const {
    RectTransform* v = ViewRect();
    if (v == nullptr) return false;
    // Screen pixels serve as world x and y; the viewport's own z puts the point at its depth.
    out = v->InverseTransformPoint(Vector3(screen.x, screen.y, v->position().z)).xy();
    return true;
}

float ScrollRect::NormalizedAxis(int axis) const {
    Rect cb = ContentBounds(), vb = ViewBounds();
    float hidden = cb.size()[axis] - vb.size()[axis];
    // Nothing is hidden on this axis, so there is no range to divide by and the answer is one of
    // the two ends.
    if (hidden <= 0) return cb.min()[axis] > vb.min()[axis] ? 1.0f : 0.0f;
    // Content 1000 high in a view of 400 hides 600; with its bottom 600 below the view's, this
    // gives 1, the top. Content pulled past an edge gives values outside 0..1.
    return (vb.min()[axis] - cb.min()[axis]) / hidden;
}

void ScrollRect::SetNormalizedAxis(int axis, float value) {
    RectTransform* c = content.get();
    RectTransform* v = ViewRect();
    if (c == nullptr || v == nullptr) return;
    Rect cb = ContentBounds(), vb = ViewBounds();
    float hidden = cb.size()[axis] - vb.size()[axis];
    // Inverse of NormalizedAxis: value 0.5 with 600 hidden puts the content's minimum 300 below
    // the view's. The value isn't clamped here.
    float wantedMin = vb.min()[axis] - value * hidden;
    float delta = wantedMin - cb.min()[axis];
    if (std::fabs(delta) < 0.001f) return;
    // The view's units to the content's parent's units (they differ only if something between is scaled).
    Vector2 d;
    d[axis] = delta;
    Transform* parent = c->parent();
    Vector2 moved = d;
    if (parent != nullptr) {
        // Subtracting two converted points cancels the translation and leaves the pure movement in
        // the parent's units.
        Vector3 p0 = parent->InverseTransformPoint(v->TransformPoint(Vector3{}));
        Vector3 p1 = parent->InverseTransformPoint(v->TransformPoint(Vector3(d.x, d.y, 0)));
        moved = (p1 - p0).xy();
    }
    c->SetAnchoredPosition(c->anchoredPosition() + moved);
    // Otherwise leftover inertia would carry the content away from the position just set.
    velocity_[axis] = 0;
}

Vector2 ScrollRect::normalizedPosition() const { return {NormalizedAxis(0), NormalizedAxis(1)}; }
void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalizedAxis(0, p.x);
    SetNormalizedAxis(1, p.y);
}
float ScrollRect::horizontalNormalizedPosition() const { return NormalizedAxis(0); }
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalizedAxis(0, v); }
float ScrollRect::verticalNormalizedPosition() const { return NormalizedAxis(1); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedAxis(1, v); }

void ScrollRect::OnEnable() {
    // Records the starting position so that enabling isn't reported as a move. Without content,
    // the first LateUpdate that finds some records it silently.
    if (RectTransform* c = content.get()) prevPosition_ = c->anchoredPosition();
    havePrev_ = content.get() != nullptr;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

// Stops content that is still gliding before any drag starts.
void ScrollRect::OnInitializePotentialDrag(PointerEvent&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEvent& e) {
    RectTransform* c = content.get();
    // From the press, not from where the threshold was passed, so the content stays under the finger.
    if (c == nullptr || !ScreenToViewLocal(e.pressPosition, pointerStartLocal_)) return;
    contentStartPosition_ = c->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEvent& e) {
    RectTransform* c = content.get();
    Vector2 local;
    if (!dragging_ || c == nullptr || !ScreenToViewLocal(e.position, local)) return;
    // Worked out from the values stored at the start of the drag rather than added up per event,
    // so corrections at an edge don't build up and the content meets the finger again on the way
    // back.
    Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
    Vector2 offset = CalculateOffset(position - c->anchoredPosition());
    // This puts the content exactly on the edge, which is where Clamped leaves it. Elastic then
    // lets part of the pull through: 100 past the left edge of a 400 wide view gives offset -100,
    // and subtracting about -48 leaves it 48 past the edge.
    position += offset;
    if (movementType == MovementType::Elastic) {
        Rect vb = ViewBounds();
        if (offset.x != 0) position.x -= RubberDelta(offset.x, vb.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, vb.height);
    }
    SetContentAnchoredPosition(position);
}

// The velocity is kept, so LateUpdate can carry on with it as inertia.
void ScrollRect::OnEndDrag(PointerEvent&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEvent& e) {
    RectTransform* c = content.get();
    if (c == nullptr) return;
    Vector2 d = e.scrollDelta;
    // A view that scrolls on one axis also accepts a wheel movement that is mainly along the
    // other.
    if (vertical && !horizontal && std::fabs(d.x) > std::fabs(d.y)) d = {0, d.x};
    if (horizontal && !vertical && std::fabs(d.y) > std::fabs(d.x)) d = {d.y, 0};
    // Wheel away from the user shows what is above: the content moves down.
    Vector2 position = c->anchoredPosition() + Vector2{d.x, -d.y} * scrollSensitivity;
    // Only Clamped is corrected here; Elastic content may pass the edge and is pulled back in
    // LateUpdate.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
    velocity_ = {};
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (c == nullptr) return;
    float dt = Time::unscaledDeltaTime();
    // With no delta this is how far the content is out of bounds right now; zero means there is
    // nothing to spring back.
    Vector2 offset = CalculateOffset({});
    if (!dragging_ && dt > 0 && (offset != Vector2{} || velocity_ != Vector2{})) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0) {
                float speed = velocity_[axis];
                // The target is the position with the overhang removed. The velocity from the drag
                // is fed in and stored again, so the spring takes over smoothly from the movement.
                position[axis] = Mathf::SmoothDamp(position[axis], position[axis] + offset[axis], speed,
                                                   std::max(elasticity, 0.0001f), Mathf::Infinity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                velocity_[axis] = speed;
            } else if (inertia) {
                // The power of dt makes the slowdown independent of frame rate: at 0.135, a
                // velocity of 1000 is about 367 after half a second. Below 1 unit per second it is
                // cut to zero, so the glide ends.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity_[axis]) < 1) velocity_[axis] = 0;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0) {
        // Needs prevPosition_ from the last frame, so this must run before it is updated below.
        // Blending by dt * 10 (about a sixth per frame at 60 fps) evens out jerky input and lets
        // the velocity fade while the finger rests.
        Vector2 now = (c->anchoredPosition() - prevPosition_) / dt;
        velocity_ = Vector2::Lerp(velocity_, now, dt * 10);
    }
    if (!horizontal) velocity_.x = 0;
    if (!vertical) velocity_.y = 0;
    Vector2 pos = c->anchoredPosition();
    if (!havePrev_ || pos != prevPosition_) {
        // pos was read before the event, so a move made by a handler is reported in the next
        // frame.
        if (havePrev_) onValueChanged.Invoke(normalizedPosition());
        prevPosition_ = pos;
        havePrev_ = true;
    }
}

}  // namespace engine
