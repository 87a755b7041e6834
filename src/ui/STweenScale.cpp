/*
 * Writes the tweened scale to the transform, whole or by one axis.
 */
#include "ui/STweenScale.h"

#include <utility>

#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(STweenScale);
ENGINE_REGISTER_COMPONENT(STweenScaleX);
ENGINE_REGISTER_COMPONENT(STweenScaleY);

void STweenScale::Restore() {
    STweenBase::Restore();
    UpdateValue(start);
}

// Restore uses the exchanged fields at once: with start 1 and end 2, it writes 2 after a Swap.
void STweenScale::Swap() { std::swap(start, end); }

void STweenScale::UpdateValue(engine::Vector3 value) { transform()->SetLocalScale(value); }

void STweenScaleX::Restore() {
    STweenBase::Restore();
    UpdateValue(start);
}

void STweenScaleX::UpdateValue(float value) {
    // Reading the other axes at each write lets X and Y tweens run side by side.
    engine::Vector3 s = transform()->localScale();
    transform()->SetLocalScale({value, s.y, s.z});
}

void STweenScaleY::Restore() {
    STweenBase::Restore();
    UpdateValue(start);
}

void STweenScaleY::UpdateValue(float value) {
    engine::Vector3 s = transform()->localScale();
    transform()->SetLocalScale({s.x, value, s.z});
}
