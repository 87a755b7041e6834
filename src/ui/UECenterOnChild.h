// A paged scroll view: a drag of at least a quarter of the screen width moves one page, a shorter
// one snaps to the nearest page. The snap runs on game time.
#pragma once

#include <functional>

#include "base/Enum.h"
#include "engine/objects/Behaviour.h"
#include "engine/templates/Resources.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "ui/AnimationCurve.h"

class UEIndicator;

BASE_ENUM(SnapDirection, int32_t, Horizontal = 0, Vertical = 1)

using OnChange = std::function<void(int current, int last)>;

class UECenterOnChild : public engine::Behaviour, public engine::BeginDragHandler, public engine::EndDragHandler {
public:
    engine::Weak<engine::ScrollRect> scrollRect;      // found on its own object when not set
    SnapDirection direction = SnapDirection::Horizontal;
    engine::Weak<engine::GameObject> itemContainer;   // its children are the pages
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
    float speed = 1.0f;                               // normalised distance per second
    OnChange onChange;
    engine::Weak<UEIndicator> indicator;              // may be absent
    int currentTarget = 0;
    int lastTarget = 0;
    float dragStartPoint = 0.0f;
    float minDragDistance = 100.0f;                   // screen pixels; a quarter of the width after Init
    int itemCount = 0;

    void Init();
    void MoveNext();
    void MovePrevious();
    int GetItemCount() const;
    void OnBeginDrag(engine::PointerEvent& e) override;
    void OnEndDrag(engine::PointerEvent& e) override;

    template <class V>
    void Reflect(V& v) {
        v.Field("scrollRect", scrollRect);
        v.Field("direction", direction, {.asName = true});
        v.Field("itemContainer", itemContainer);
        v.Field("curve", curve);
        v.Field("speed", speed);
        v.Field("indicator", indicator);
        v.Method("Init", [this] { Init(); });
        v.Method("MoveNext", [this] { MoveNext(); });
        v.Method("MovePrevious", [this] { MovePrevious(); });
    }

private:
    void SnapTo(int target);
    engine::Routine Snap(int target);
    float Coordinate(const engine::PointerEvent& e) const;
    engine::RoutineHandle snap_;
};
