/*
 * Adds a completion callback and curve easing to the base tweener. The resets and Shake declared
 * here let the base set up the timing first, then store the curve, or clear it, and hand the
 * callback with its arguments to SetCallback. While the run plays, the base Update calls the
 * overridden Ease, which picks curve or function by whether easing is null.
 */
#include "ui/SimpleTweenerEx.h"

#include <array>

EasingPosition SimpleTweenerEx::EasingFunction(EasingType type) {
    // The easing number is the index, so the order must match EasingType: 3 gives QuadEasingOut,
    // 12 gives ElasticEasingOut.
    static constexpr std::array<EasingPosition, 20> kFunctions = {
        &EasingObject::LinearEasing,     &EasingObject::LinearEasingInOut, &EasingObject::QuadEasingIn,
        &EasingObject::QuadEasingOut,    &EasingObject::QuadEasingInOut,   &EasingObject::CircEasingIn,
        &EasingObject::CircEasingOut,    &EasingObject::CircEasingInOut,   &EasingObject::ExpoEasingIn,
        &EasingObject::ExpoEasingOut,    &EasingObject::ExpoEasingInOut,   &EasingObject::ElasticEasingIn,
        &EasingObject::ElasticEasingOut, &EasingObject::ElasticEasingInOut, &EasingObject::BackEasingIn,
        &EasingObject::BackEasingOut,    &EasingObject::BackEasingInOut,   &EasingObject::BounceEasingIn,
        &EasingObject::BounceEasingOut,  &EasingObject::BounceEasingInOut,
    };
    auto index = static_cast<int32_t>(type);
    if (index < 0 || index >= static_cast<int32_t>(kFunctions.size())) return nullptr;
    return kFunctions[static_cast<size_t>(index)];
}

void SimpleTweenerEx::Reset(float d, EasingType easingType, EasingComplete comp, std::vector<std::any> parms) {
    Reset(d, EasingFunction(easingType), std::move(comp), std::move(parms));
}

void SimpleTweenerEx::Reset(float d, EasingPosition fn, EasingComplete comp, std::vector<std::any> parms) {
    // The pair holds the overshoot amplitude first and the period second.
    EasingParam param = EasingObject::DEF_PARAM.Find(fn).value_or(EasingParam{});
    Reset(d, fn, param.first, param.second, std::move(comp), std::move(parms));
}

void SimpleTweenerEx::Reset(float d, EasingPosition fn, float overshoot_amplitude, float period, EasingComplete comp,
                            std::vector<std::any> parms) {
    SimpleTweener::Reset(d, fn, overshoot_amplitude, period);
    animCurve = {};
    SetCallback(std::move(comp), std::move(parms));
}

void SimpleTweenerEx::Reset(float d, const AnimationCurve& curve, EasingComplete comp, std::vector<std::any> parms) {
    // Has to run before easing is cleared, because the base replaces a null function with the
    // linear one.
    SimpleTweener::Reset(d, nullptr, 0.0f, 0.0f);
    easing = nullptr;  // marks the curve form; any other reset puts a function back
    animCurve = curve;
    SetCallback(std::move(comp), std::move(parms));
}

void SimpleTweenerEx::Shake(float d, float amplitude, float period, EasingComplete comp, std::vector<std::any> parms) {
    SimpleTweener::Shake(d, amplitude, period);
    animCurve = {};
    SetCallback(std::move(comp), std::move(parms));
}

bool SimpleTweenerEx::Completed() {
    if (duration > 0.0f && elapsed > duration) {
        // Zeroed before the callback runs: a Completed() call made inside it does not fire it
        // again, and a duration set by a restart is not overwritten afterwards.
        duration = 0.0f;
        if (!onComplete) return true;
        InvokeCallback();  // may start the tweener again
    }
    return SimpleTweener::Completed();
}

void SimpleTweenerEx::ForceComplete() {
    duration = 0.0f;
    if (onComplete) InvokeCallback();
}

float SimpleTweenerEx::Ease(float x) const {
    // Update returns early once duration is 0, so it never divides by zero here; 0.5 s into a 2 s
    // pass evaluates the curve at 0.25.
    if (easing == nullptr) return animCurve.Evaluate(x / duration);
    return SimpleTweener::Ease(x);
}

void SimpleTweenerEx::SetCallback(EasingComplete comp, std::vector<std::any> parms) {
    onComplete = std::move(comp);
    onCompleteParms = std::move(parms);
}

void SimpleTweenerEx::InvokeCallback() {
    // The callback commonly resets this tweener, which replaces onComplete while it runs.
    EasingComplete callback = onComplete;
    // Copied as well, since the callback gets the list by reference and a reset would replace it
    // during the call.
    std::vector<std::any> parms = onCompleteParms;
    callback(parms);
}
