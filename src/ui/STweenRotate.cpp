/*
 * Writes the tweened euler angles as the object's local rotation.
 */
#include "ui/STweenRotate.h"

#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(STweenRotate);

void STweenRotate::Restore() {
    STweenBase::Restore();
    UpdateValue(start);
}

void STweenRotate::PlayTween() {
    // Shows start even when restoreBeforeStart is off.
    UpdateValue(start);
    STweenBase::PlayTween();
}

void STweenRotate::UpdateValue(engine::Vector3 value) { transform()->SetLocalEulerAngles(value); }
