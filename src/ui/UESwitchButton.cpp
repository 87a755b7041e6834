/*
 * Keeps the on/off flag and the two shown objects in step.
 */
#include "ui/UESwitchButton.h"

#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(UESwitchButton);

void UESwitchButton::SetOnOff(bool onOff) {
    isOn = onOff;
    UpdateLook();
}

void UESwitchButton::OnPointerClick(engine::PointerEvent&) {
    isOn = !isOn;
    // Listeners run before the look is updated, so a SetOnOff call from one decides what is shown.
    onSwitch.Invoke(isOn);
    UpdateLook();
}

void UESwitchButton::UpdateLook() {
    if (enabledObj) enabledObj->SetActive(isOn);
    if (disabledObj) disabledObj->SetActive(!isOn);
}
