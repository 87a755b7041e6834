/*
 * Passes taps on by index and swaps two objects to match the selection.
 */
#include "ui/UETabButton.h"

#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(UETabButton);

void UETabButton::SetSelected(bool selected) {
    isSelected = selected;
    UpdateLook();
}

void UETabButton::OnPointerClick(engine::PointerEvent&) { onTab.Invoke(index); }

void UETabButton::UpdateLook() {
    // Either object may be absent; the other still switches.
    if (enabledObj) enabledObj->SetActive(isSelected);
    if (disabledObj) disabledObj->SetActive(!isSelected);
}
