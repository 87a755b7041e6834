// A tweener that carries its own lerp record and reports every step's value to a callback.
//
//   SimpleTween<float> fade(&SimpleTweener::FloatLerp);
//   fade.Tween(0.1f, 0.3f, &EasingObject::QuadEasingOut, 0.0f, 1.0f, [w](float a) { if (w) w->SetAlpha(a); });
//   // every frame: fade.Update(Time::unscaledDeltaTime());
#pragma once

#include <functional>
#include <utility>

#include "ui/SimpleTweener.h"

template <class T>
class SimpleTween : public SimpleTweener {
public:
    using Lerp = typename TweenLerp<T>::Lerp;
    using OnUpdate = std::function<void(T value)>;

    explicit SimpleTween(Lerp lerp) : lerpfn(lerp) {}
    // The record points at this object, so a copy would read the original's progress.
    SimpleTween(const SimpleTween&) = delete;
    SimpleTween& operator=(const SimpleTween&) = delete;

    Lerp lerpfn;
    TweenLerp<T> tweenLerp;
    OnUpdate onUpdate;

    void Tween(float aDelay, float aDuration, EasingPosition easingfn, T start, T end, OnUpdate update) {
        Tween(aDelay, aDuration, easingfn, 0.0f, 0.0f, std::move(start), std::move(end), std::move(update));
    }
    void Tween(float aDelay, float aDuration, EasingPosition easingfn, float overshoot_amplitude, float period,
               T start, T end, OnUpdate update) {
        Reset(aDuration, easingfn, overshoot_amplitude, period);
        Delay(aDelay);
        tweenLerp = CreateTween(std::move(start), std::move(end), lerpfn);
        onUpdate = std::move(update);
    }
    /// Elastic settle from `end` onto `start`.
    void Shake(float aDelay, float aDuration, T start, T end, OnUpdate update) {
        SimpleTweener::Shake(aDuration, 0.1f, 0.12f);
        Delay(aDelay);
        tweenLerp = CreateTween(std::move(start), std::move(end), lerpfn);
        onUpdate = std::move(update);
    }
    using SimpleTweener::Shake;

    T Start() const { return tweenLerp.Start(); }
    T End() const { return tweenLerp.End(); }
    T Value() const { return tweenLerp.Value(); }

    /// The base step, then onUpdate(Value()) on every call (also after completion).
    void Update(float deltaTime) override {
        SimpleTweener::Update(deltaTime);
        if (onUpdate) onUpdate(Value());
    }
};
