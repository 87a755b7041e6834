// A scroll view: drags move the content inside the viewport, a released drag keeps its velocity
// (inertia, slowed by decelerationRate per second), and content pulled past its bounds springs
// back (Elastic, over about `elasticity` seconds) or never goes there (Clamped).
//
// Normalized position: (0,0) = content's bottom-left corner in view, (1,1) = top-right; so a
// vertical list starts at verticalNormalizedPosition 1 (the top). onValueChanged gets the
// normalized position in LateUpdate of every frame in which the content moved (by a drag,
// inertia, the spring or a setter).
// Movement runs in LateUpdate on real time, so it is the same at any time scale.
#pragma once

#include "base/Enum.h"
#include "engine/math/MathJson.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/RectTransform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class ScrollRect final : public Behaviour,
                         public InitializePotentialDragHandler,
                         public BeginDragHandler,
                         public DragHandler,
                         public EndDragHandler,
                         public ScrollHandler {
public:
    BASE_NESTED_ENUM(MovementType, int32_t, Unrestricted = 0, Elastic = 1, Clamped = 2)

    Weak<RectTransform> content;
    Weak<RectTransform> viewport;  // null = this object's rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;          // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // fraction of the velocity left after one second
    float scrollSensitivity = 40.0f;  // canvas units per wheel step
    UIEvent<Vector2> onValueChanged;

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v);
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    /// Canvas units per second.
    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    bool isDragging() const { return dragging_; }

    /// Content bounds and view bounds in the viewport's local space.
    Rect ContentBounds() const;
    Rect ViewBounds() const;

    void OnInitializePotentialDrag(PointerEvent& e) override;
    void OnBeginDrag(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
    void OnEndDrag(PointerEvent& e) override;
    void OnScroll(PointerEvent& e) override;

    template <class V>
    void Reflect(V& v) {
        v.Field("content", content);
        v.Field("viewport", viewport);
        v.Field("horizontal", horizontal);
        v.Field("vertical", vertical);
        v.Field("movementType", movementType, {.asName = true});
        v.Field("elasticity", elasticity, {.min = 0});
        v.Field("inertia", inertia);
        v.Field("decelerationRate", decelerationRate, {.min = 0, .max = 1});
        v.Field("scrollSensitivity", scrollSensitivity);
        v.Field("onValueChanged", onValueChanged);
        v.Method("StopMovement", [this] { StopMovement(); });
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    RectTransform* ViewRect() const;
    /// How far the content lies outside the view if moved by `delta` (zero = inside).
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 p);
    void SetNormalizedAxis(int axis, float value);
    float NormalizedAxis(int axis) const;
    /// Screen point -> the viewport's local point; false off the canvas.
    bool ScreenToViewLocal(Vector2 screen, Vector2& out) const;

    Vector2 velocity_;
    bool dragging_ = false;
    Vector2 pointerStartLocal_;
    Vector2 contentStartPosition_;
    Vector2 prevPosition_;
    bool havePrev_ = false;
    Vector2 springVelocity_[2];  // per-axis SmoothDamp state ({x}, {y} used)
};

}  // namespace engine
