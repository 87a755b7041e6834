/*
 * Moves a scroll view page by page. The drag handlers compare start and end along the scroll
 * direction and ask for a neighbouring page, or pass -1 to let Snap find the nearest one. SnapTo
 * stops the running routine before starting another, so two snaps do not write the position at
 * once. Init has to run first, because it counts the pages and SnapTo refuses a count of zero.
 */
#include "ui/UECenterOnChild.h"

#include <algorithm>
#include <cmath>

#include "base/Debug.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Application.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "ui/UEIndicator.h"

ENGINE_REGISTER_COMPONENT(UECenterOnChild);

void UECenterOnChild::Init() {
    minDragDistance = static_cast<float>(engine::Screen::width()) * 0.25f;
    if (!scrollRect) scrollRect = GetComponent<engine::ScrollRect>();
    // This count is a snapshot used for paging; after pages are added or removed, Init must run
    // again. GetItemCount reads the live number.
    if (itemContainer) itemCount = itemContainer->childCount();
    if (indicator) indicator->Init(this);
}

int UECenterOnChild::GetItemCount() const { return itemContainer ? itemContainer->childCount() : 0; }

float UECenterOnChild::Coordinate(const engine::PointerEvent& e) const {
    return direction == SnapDirection::Horizontal ? e.position.x : e.position.y;
}

void UECenterOnChild::OnBeginDrag(engine::PointerEvent& e) {
    // A snap still running would pull the content against the finger.
    StopRoutine(snap_);
    dragStartPoint = Coordinate(e);
}

void UECenterOnChild::OnEndDrag(engine::PointerEvent& e) {
    float diff = dragStartPoint - Coordinate(e);
    if (std::fabs(diff) >= minDragDistance) {
        // On a 1080 pixel wide screen the threshold is 270: dragging from x 900 to 500 gives 400
        // and moves to the next page.
        if (diff > 0) {
            MoveNext();
        } else {
            MovePrevious();
        }
    } else {
        SnapTo(-1);
    }
}

void UECenterOnChild::MoveNext() {
    if (currentTarget < itemCount - 1) SnapTo(currentTarget + 1);
}

void UECenterOnChild::MovePrevious() {
    if (currentTarget > 0) SnapTo(currentTarget - 1);
}

void UECenterOnChild::SnapTo(int target) {
    if (!scrollRect) {
        Debug::LogError("Scroll Rect can not be null");
        return;
    }
    if (itemCount == 0) {
        Debug::LogError("Item count can not be zero");
        return;
    }
    StopRoutine(snap_);
    snap_ = StartRoutine(Snap(target));
}

engine::Routine UECenterOnChild::Snap(int target) {
    bool horizontal = direction == SnapDirection::Horizontal;
    float start = horizontal ? scrollRect->horizontalNormalizedPosition() : scrollRect->verticalNormalizedPosition();
    // One page has no distance between pages; it always sits at 0.
    float step = itemCount > 1 ? 1.0f / static_cast<float>(itemCount - 1) : 0.0f;
    // With five pages the step is 0.25, so a position of 0.4 gives 1.6 and rounds to page 2. A
    // position dragged below 0 is held at page 0.
    if (target < 0) target = step > 0.0f ? std::max(0, engine::Mathf::RoundToInt(start / step)) : 0;
    if (target != currentTarget) {
        int old = currentTarget;
        lastTarget = currentTarget;
        currentTarget = target;
        // Listeners hear of the new page before the movement starts, with currentTarget and
        // lastTarget already updated.
        if (onChange) onChange(target, old);
    }
    float end = step * static_cast<float>(target);
    float duration = speed > 0.0f ? std::fabs((end - start) / speed) : 0.0f;
    float timer = 0.0f;
    while (true) {
        // The timer is a fraction of the duration, not seconds; a duration of 0 jumps straight to
        // the end.
        timer = duration > 0.0f ? std::min(1.0f, timer + engine::Time::deltaTime() / duration) : 1.0f;
        float position = start + (end - start) * curve.Evaluate(timer);
        // The reference is weak and the routine sleeps between frames, so the scroll view may be
        // gone by now.
        if (!scrollRect) co_return;
        if (horizontal) {
            scrollRect->SetHorizontalNormalizedPosition(position);
        } else {
            scrollRect->SetVerticalNormalizedPosition(position);
        }
        co_await engine::NextFrame();
        if (timer >= 1.0f) co_return;
    }
}
