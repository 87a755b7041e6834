/*
 * Turns pointer, selection and interactability changes into a look on the target graphic. The
 * event handlers set flags and call UpdateLook, which derives the state from them and swaps a
 * sprite or starts a tint fade. Update advances that fade and also catches changes that arrive
 * without an event, such as an enclosing group being switched off. Clicks and calls from code both
 * reach onClick through Press.
 */
#include "engine/ui/Button.h"

#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::EffectAt(*gameObject()).interactable;
}

// The order of the tests is the priority: a selected button under a held pointer shows Pressed,
// and once the pointer slides off it shows Selected again.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
    if (selected_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::TargetTint() const {
    switch (currentSelectionState()) {
        case SelectionState::Highlighted: return colors.highlightedColor * colors.colorMultiplier;
        case SelectionState::Pressed: return colors.pressedColor * colors.colorMultiplier;
        case SelectionState::Selected: return colors.selectedColor * colors.colorMultiplier;
        case SelectionState::Disabled: return colors.disabledColor * colors.colorMultiplier;
        default: return colors.normalColor * colors.colorMultiplier;
    }
}

void Selectable::Awake() {
    if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    lastInteractable_ = IsInteractable();
    UpdateLook(true);
}

void Selectable::OnDisable() {
    pointerDown_ = pointerInside_ = false;
    fading_ = false;
    // Gives up the selection only if this object holds it, so another object's selection survives.
    if (selected_ && EventSystem::currentSelectedGameObject() == gameObject()) EventSystem::SetSelectedGameObject(nullptr);
    selected_ = false;
    UpdateLook(true);
}

void Selectable::Update() {
    bool now = IsInteractable();
    if (now != lastInteractable_ || currentSelectionState() != shown_) {
        lastInteractable_ = now;
        UpdateLook(false);
    }
    if (!fading_) return;
    Graphic* g = targetGraphic_.get();
    if (g == nullptr) {
        fading_ = false;
        return;
    }
    fadeTime_ += Time::unscaledDeltaTime();
    // Half way through a fade, 0.05 s of 0.1 s, t is 0.5; a duration of zero jumps to the end
    // instead of dividing by it.
    float t = colors.fadeDuration > 0 ? fadeTime_ / colors.fadeDuration : 1.0f;
    if (t >= 1.0f) {
        t = 1.0f;
        fading_ = false;
    }
    g->SetTint(Color::Lerp(fadeFrom_, fadeTo_, t));
}

void Selectable::UpdateLook(bool instant) {
    shown_ = currentSelectionState();
    Graphic* g = targetGraphic_.get();
    if (g == nullptr) return;
    if (transition_ == Transition::ColorTint) {
        Color target = TargetTint();
        if (instant || colors.fadeDuration <= 0) {
            g->SetTint(target);
            fading_ = false;
        } else {
            // Starting from the tint shown now, not from the old state's colour, keeps an
            // interrupted fade from jumping.
            fadeFrom_ = g->tint();
            fadeTo_ = target;
            fadeTime_ = 0;
            fading_ = true;
        }
    } else if (transition_ == Transition::SpriteSwap) {
        auto* img = dynamic_cast<Image*>(g);
        if (img == nullptr) return;
        // Taken once, before the first swap; read later, it could pick up a swapped sprite as the
        // normal one.
        if (!normalSpriteKnown_) {
            normalSprite_ = img->sprite();
            normalSpriteKnown_ = true;
        }
        const std::string* swap = nullptr;
        switch (shown_) {
            case SelectionState::Highlighted: swap = &spriteState.highlightedSprite; break;
            case SelectionState::Pressed: swap = &spriteState.pressedSprite; break;
            case SelectionState::Selected: swap = &spriteState.selectedSprite; break;
            case SelectionState::Disabled: swap = &spriteState.disabledSprite; break;
            default: break;
        }
        img->SetSprite(swap != nullptr && !swap->empty() ? *swap : normalSprite_);
    }
}

void Selectable::OnPointerDown(PointerEvent&) {
    if (!IsInteractable()) return;
    pointerDown_ = true;
    // A press counts as inside, so Pressed shows even if no enter event came first.
    pointerInside_ = true;
    UpdateLook(false);
}

void Selectable::OnPointerUp(PointerEvent&) {
    pointerDown_ = false;
    UpdateLook(false);
}

void Selectable::OnPointerEnter(PointerEvent&) {
    pointerInside_ = true;
    UpdateLook(false);
}

void Selectable::OnPointerExit(PointerEvent&) {
    pointerInside_ = false;
    UpdateLook(false);
}

void Selectable::OnMove(MoveDirection) {}

void Selectable::OnSelect() {
    selected_ = true;
    UpdateLook(false);
}

void Selectable::OnDeselect() {
    selected_ = false;
    UpdateLook(false);
}

void Button::OnPointerClick(PointerEvent&) { Press(); }

void Button::Press() {
    // Checked again here because the click may come from code and not from the pointer.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine
