// The standard push button and its base, Selectable: a look per state (normal, highlighted,
// pressed, disabled) by colour tint or sprite swap on a target graphic, the interactable flag
// (combined with the enclosing opacity groups), and onClick after a press released over it.
//
// The handlers are virtual so a game button can extend them (call the base to keep the standard
// press handling). State changes apply the look at once; a colour tint fades over fadeDuration
// of real time. Subclasses that override Awake, OnEnable, OnDisable or Update call the
// Selectable (or Button) version first.
#pragma once

#include <string>

#include "base/Enum.h"
#include "engine/math/Color.h"
#include "engine/math/MathJson.h"
#include "engine/objects/Behaviour.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEvent.h"

namespace engine {

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;  // real seconds

    template <class V>
    void Reflect(V& v) {
        v.Field("normalColor", normalColor);
        v.Field("highlightedColor", highlightedColor);
        v.Field("pressedColor", pressedColor);
        v.Field("selectedColor", selectedColor);
        v.Field("disabledColor", disabledColor);
        v.Field("colorMultiplier", colorMultiplier, {.min = 1, .max = 5});
        v.Field("fadeDuration", fadeDuration, {.min = 0});
    }
};

struct SpriteState {
    std::string highlightedSprite;  // empty = keep the normal sprite
    std::string pressedSprite;
    std::string selectedSprite;
    std::string disabledSprite;

    template <class V>
    void Reflect(V& v) {
        v.Field("highlightedSprite", highlightedSprite);
        v.Field("pressedSprite", pressedSprite);
        v.Field("selectedSprite", selectedSprite);
        v.Field("disabledSprite", disabledSprite);
    }
};

class Selectable : public Behaviour,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public MoveHandler,
                   public SelectHandler {
public:
    BASE_NESTED_ENUM(Transition, int32_t, None = 0, ColorTint = 1, SpriteSwap = 2)
    BASE_NESTED_ENUM(SelectionState, int32_t, Normal = 0, Highlighted, Pressed, Selected, Disabled)

    bool interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    /// interactable and every enclosing opacity group interactable.
    bool IsInteractable() const;
    Transition transition() const { return transition_; }
    void SetTransition(Transition t) { transition_ = t; }
    Weak<Graphic> targetGraphic() const { return targetGraphic_; }
    void SetTargetGraphic(Weak<Graphic> g) { targetGraphic_ = g; }
    ColorBlock colors;
    SpriteState spriteState;

    /// The state the look shows now.
    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }
    /// The colour the target graphic is tinted to (ColorTint), once any fade has finished.
    Color TargetTint() const;

    // standard handling (extend in subclasses, calling these)
    void OnPointerDown(PointerEvent& e) override;
    void OnPointerUp(PointerEvent& e) override;
    void OnPointerEnter(PointerEvent& e) override;
    void OnPointerExit(PointerEvent& e) override;
    void OnMove(MoveDirection direction) override;
    void OnSelect() override;
    void OnDeselect() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("interactable", interactable_);
        v.Field("transition", transition_, {.asName = true});
        v.Field("targetGraphic", targetGraphic_);
        v.Field("colors", colors);
        v.Field("spriteState", spriteState);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    /// Applies the look of the current state (instant = no fade).
    void UpdateLook(bool instant);

    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    Weak<Graphic> targetGraphic_;  // defaults to the graphic on the same object

private:
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool selected_ = false;
    std::string normalSprite_;     // the target image's sprite before any swap
    bool normalSpriteKnown_ = false;
    Color fadeFrom_;
    Color fadeTo_;
    float fadeTime_ = 0;           // real seconds into the fade; >= duration = done
    bool fading_ = false;
    SelectionState shown_ = SelectionState::Normal;
    bool lastInteractable_ = true;
};

class Button : public Selectable, public PointerClickHandler {
public:
    UIEvent<> onClick;

    /// Raises onClick when interactable; the standard click.
    void OnPointerClick(PointerEvent& e) override;
    /// Clicks from code (as a tap would, interactable only).
    void Press();

    template <class V>
    void Reflect(V& v) {
        Selectable::Reflect(v);
        v.Field("onClick", onClick);
        v.Method("Press", [this] { Press(); });
    }
};

}  // namespace engine
