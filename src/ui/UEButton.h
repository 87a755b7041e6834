// The standard push button of every screen: the engine's button plus a squash-and-stretch
// reaction to presses, and a click that is cancelled for good once the finger slides off.
// It plays no sound: the screens' click handlers do.
#pragma once

#include "base/Enum.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Button.h"
#include "ui/SimpleTweener.h"

BASE_ENUM(UEReactionType, int32_t, None = 0, Jelly = 1, Punch = 11)

class UEButton : public engine::Button {
public:
    UEReactionType reactionType = UEReactionType::None;  // set by the layout
    engine::Vector3 localScale{0, 0, 0};                 // the resting scale; zero until saved
    SimpleTweener tweenScaleX;
    TweenLerp<float> tweenScaleXValue;
    SimpleTweener tweenScaleY;
    TweenLerp<float> tweenScaleYValue;
    bool cancelClick = false;    // the current press slid off
    bool clickInvoked = false;   // the current press has clicked
    bool buttonPressed = false;  // a press is in progress

    UEReactionType ReactionType() const { return reactionType; }
    void SetReactionType(UEReactionType type) { reactionType = type; }

    void OnPointerDown(engine::PointerEvent& e) override;
    void OnPointerUp(engine::PointerEvent& e) override;
    void OnPointerExit(engine::PointerEvent& e) override;
    void OnMove(engine::MoveDirection direction) override;
    void OnPointerClick(engine::PointerEvent& e) override;

    template <class V>
    void Reflect(V& v) {
        Button::Reflect(v);
        v.Field("reactionType", reactionType, {.asName = true});
    }

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    /// Advances the scale tweens on real time, rounding each axis to 0.01.
    void Update() override;

private:
    /// Both axes from -> to over `duration` seconds, linear.
    void TweenScale(float duration, float fromX, float toX, float fromY, float toY);
    void BackToNormal();
    void Cancel();
    engine::Routine JellySequence();
    engine::RoutineHandle jelly_;
};
