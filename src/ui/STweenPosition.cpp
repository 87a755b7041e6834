/*
 * Writes tweened positions to the object, choosing between rectangle and plain transform at each
 * write. The base's Update steps the tweener and hands the value to UpdateValue; Restore sends
 * start down the same path after restoring the linked tweens. With restoreBeforeStart off, playing
 * writes nothing itself, so the object stays put until the next Update.
 */
#include "ui/STweenPosition.h"

#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(STweenPosition);
ENGINE_REGISTER_COMPONENT(STweenPositionX);
ENGINE_REGISTER_COMPONENT(STweenPositionY);
ENGINE_REGISTER_COMPONENT(STweenPositionZ);

void STweenPosition::Restore() {
    STweenBase::Restore();
    UpdateValue(start);
}

void STweenPosition::UpdateValue(engine::Vector3 value) {
    if (auto* rt = gameObject()->rectTransform()) {
        // The anchored position with the local z, as one 3-vector.
        rt->SetAnchoredPosition({value.x, value.y});
        // Read after the anchored position is set, because that moves the local x and y; values
        // read earlier would undo the move.
        engine::Vector3 local = rt->localPosition();
        rt->SetLocalPosition({local.x, local.y, value.z});
    } else {
        transform()->SetLocalPosition(value);
    }
}

void STweenPositionX::Restore() {
    STweenBase::Restore();
    UpdateValue(start);
}

void STweenPositionX::UpdateValue(float value) {
    if (auto* rt = gameObject()->rectTransform()) {
        // The current y is read at each write, so an X and a Y tween can run on one object
        // together.
        rt->SetAnchoredPosition({value, rt->anchoredPosition().y});
    } else {
        engine::Vector3 p = transform()->localPosition();
        transform()->SetLocalPosition({value, p.y, p.z});
    }
}

float STweenPositionX::FrameTime() const {
    return unscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::smoothDeltaTime();
}

void STweenPositionY::Restore() {
    STweenBase::Restore();
    UpdateValue(start);
}

void STweenPositionY::UpdateValue(float value) {
    if (auto* rt = gameObject()->rectTransform()) {
        rt->SetAnchoredPosition({rt->anchoredPosition().x, value});
    } else {
        engine::Vector3 p = transform()->localPosition();
        transform()->SetLocalPosition({p.x, value, p.z});
    }
}

void STweenPositionZ::Restore() {
    STweenBase::Restore();
    UpdateValue(start);
}

void STweenPositionZ::UpdateValue(float value) {
    // An anchored position has no z, so rectangles take this path too.
    engine::Vector3 p = transform()->localPosition();
    transform()->SetLocalPosition({p.x, p.y, value});
}
