/*
 * Animates a button's scale in answer to presses. Pointer events choose the target scales and
 * TweenScale loads them into one tweener per axis; Update then advances both and writes the result
 * to the transform. A press that slides off or turns into a move goes through Cancel, which blocks
 * the release and click handling until the next press clears cancelClick. The Jelly release runs
 * as a routine that loads one tween after another.
 */
#include "ui/UEButton.h"

#include "engine/math/Mathf.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/time/Time.h"

ENGINE_REGISTER_COMPONENT(UEButton);

namespace {
// 1.248 becomes 1.25 and 0.904 becomes 0.90, so the scales shown differ slightly from the tween
// targets.
float RoundToHundredth(float value) { return engine::Mathf::Round(value / 0.01f) * 0.01f; }
}  // namespace

void UEButton::OnEnable() {
    Button::OnEnable();
    // The first enable records the resting scale; later ones put it back.
    if (localScale == engine::Vector3(0, 0, 0)) {
        localScale = transform()->localScale();
    } else {
        transform()->SetLocalScale(localScale);
    }
}

void UEButton::Start() { localScale = transform()->localScale(); }

void UEButton::OnDisable() {
    Button::OnDisable();
    // Both tweens end here so that a later Update cannot write over the scale restored below.
    tweenScaleX.Kill();
    tweenScaleY.Kill();
    transform()->SetLocalScale(localScale);
}

void UEButton::Update() {
    Button::Update();
    // The X tweener answers for both axes: TweenScale gives them the same duration and they
    // receive the same frame times.
    if (tweenScaleX.Completed()) return;
    float dt = engine::Time::unscaledDeltaTime();
    tweenScaleX.Update(dt);
    tweenScaleY.Update(dt);
    transform()->SetLocalScale(
        {RoundToHundredth(tweenScaleXValue.Value()), RoundToHundredth(tweenScaleYValue.Value()), 1.0f});
}

void UEButton::TweenScale(float duration, float fromX, float toX, float fromY, float toY) {
    tweenScaleX.Reset(duration, &EasingObject::LinearEasing);
    tweenScaleXValue = tweenScaleX.CreateTween(fromX, toX);
    tweenScaleY.Reset(duration, &EasingObject::LinearEasing);
    tweenScaleYValue = tweenScaleY.CreateTween(fromY, toY);
}

void UEButton::BackToNormal() {
    // The current values are read before TweenScale resets the tweeners, so a punch released
    // halfway, at 1.05, shrinks from 1.05 and does not jump.
    TweenScale(0.2f, tweenScaleXValue.Value(), 1.0f, tweenScaleYValue.Value(), 1.0f);
}

void UEButton::OnPointerDown(engine::PointerEvent& e) {
    if (reactionType == UEReactionType::None) return;
    Button::OnPointerDown(e);
    cancelClick = false;
    clickInvoked = false;
    buttonPressed = true;
    if (reactionType == UEReactionType::Punch) {
        TweenScale(0.15f, 1.0f, 1.1f, 1.0f, 1.1f);
    } else {
        TweenScale(0.15f, 1.0f, 1.248f, 1.0f, 0.904f);
    }
}

void UEButton::Cancel() {
    // Exit and move events also arrive without a press; those must not start the return animation.
    if (!buttonPressed) return;
    cancelClick = true;
    buttonPressed = false;
    BackToNormal();
}

void UEButton::OnPointerExit(engine::PointerEvent& e) {
    if (reactionType == UEReactionType::None) return;
    Button::OnPointerExit(e);
    Cancel();
}

void UEButton::OnMove(engine::MoveDirection direction) {
    if (reactionType == UEReactionType::None) return;
    Button::OnMove(direction);
    Cancel();
}

void UEButton::OnPointerUp(engine::PointerEvent& e) {
    if (reactionType == UEReactionType::None || cancelClick) return;
    Button::OnPointerUp(e);
    buttonPressed = false;
    if (reactionType == UEReactionType::Punch) {
        BackToNormal();
    } else {
        // Two sequences would fight over the same tweeners.
        StopRoutine(jelly_);
        jelly_ = StartRoutine(JellySequence());
    }
}

void UEButton::OnPointerClick(engine::PointerEvent& e) {
    if (reactionType == UEReactionType::None) {
        Button::OnPointerClick(e);
        return;
    }
    clickInvoked = false;
    if (!cancelClick && !clickInvoked) {
        clickInvoked = true;
        Button::OnPointerClick(e);  // raises onClick when interactable
    }
}

// The axes swing in opposite directions with shrinking amplitude until both rest at 1. The waits
// use real time because Update advances the tweens on unscaled time. The first stage takes 0.1 s
// but waits 0.15 s, so it holds its shape briefly before the next tween replaces it.
engine::Routine UEButton::JellySequence() {
    TweenScale(0.1f, 1.248f, 0.92f, 0.904f, 1.12f);
    co_await engine::WaitForSecondsRealtime(0.15f);
    TweenScale(0.15f, 0.92f, 1.112f, 1.12f, 0.888f);
    co_await engine::WaitForSecondsRealtime(0.15f);
    TweenScale(0.15f, 1.112f, 0.944f, 0.904f, 1.0f);
    co_await engine::WaitForSecondsRealtime(0.15f);
    TweenScale(0.2f, 0.944f, 1.04f, 1.0f, 0.976f);
    co_await engine::WaitForSecondsRealtime(0.2f);
    TweenScale(0.15f, 1.04f, 1.0f, 0.976f, 1.0f);
}
