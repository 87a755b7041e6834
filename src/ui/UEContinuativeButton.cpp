/*
 * Turns a held press into repeated onClick calls: pressing makes both counters equal, so the next
 * Update fires, and each firing shortens the following wait.
 */
#include "ui/UEContinuativeButton.h"

#include <algorithm>

#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(UEContinuativeButton);

void UEContinuativeButton::OnPointerDown(engine::PointerEvent& e) {
    Button::OnPointerDown(e);
    clickRate = MAX_CLICK_RATE;
    curClickRate = MAX_CLICK_RATE;
    onPressed = true;
}

void UEContinuativeButton::OnPointerUp(engine::PointerEvent& e) {
    Button::OnPointerUp(e);
    onPressed = false;
}

void UEContinuativeButton::OnPointerExit(engine::PointerEvent& e) {
    Button::OnPointerExit(e);
    onPressed = false;
}

void UEContinuativeButton::OnDisable() {
    Button::OnDisable();
    onPressed = false;
}

void UEContinuativeButton::Update() {
    Button::Update();
    if (!onPressed) return;
    // The test comes before the increment, so a rate of 10 fires on the eleventh frame. Rates stay
    // whole numbers, which keeps the equality exact.
    if (curClickRate == clickRate) {
        onClick.Invoke();
        clickRate = std::max(clickRate - 2.0f, MIN_CLICK_RATE);
        curClickRate = 0.0f;
    } else {
        curClickRate += 1.0f;
    }
}
