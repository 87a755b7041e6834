/*
 * Turns frame time into eased progress: a reset describes a run, and Update moves elapsed forward
 * and stores the eased result in LastLerp, which the value records read later. Further passes
 * start elapsed over, with Yoyo flipping the direction between them. The end of the last pass is
 * signalled through elapsed itself, which Update sets to the largest float; the next Completed()
 * finds it beyond duration and zeroes duration.
 */
#include "ui/SimpleTweener.h"

#include <cmath>
#include <limits>

void SimpleTweener::Reset(float d, EasingPosition easingfn, float overshoot_amplitude, float period) {
    // A negative length would never complete and would ease with a negative duration.
    duration = d > 0.0f ? d : 0.0f;
    elapsed = 0.0f;
    LastLerp = 0.0f;
    delay = 0.0f;
    Reverse = false;
    SwapStartEnd = false;
    tweenCount = 1;
    loopType = TweenLoopType::Default;
    easing = easingfn != nullptr ? easingfn : &EasingObject::LinearEasing;
    easing_overshoot_amplitude = overshoot_amplitude;
    easing_period = period;
}

void SimpleTweener::Shake(float d, float amplitude, float period) {
    Reset(d, &EasingObject::ElasticEasingOut, amplitude, period);
    // Must follow Reset, which clears the flag.
    SwapStartEnd = true;
}

void SimpleTweener::LoopType(TweenLoopType type, int count) {
    loopType = type;
    tweenCount = count > 0 ? count : std::numeric_limits<int>::max();
}

bool SimpleTweener::Completed() {
    if (duration > 0.0f) {
        if (elapsed > duration) {
            duration = 0.0f;
            return true;
        }
        return false;
    }
    return duration == 0.0f;
}

void SimpleTweener::Update(float deltaTime) {
    if (Completed()) return;
    if (delay > 0.0f) {
        if (deltaTime < delay) {
            delay -= deltaTime;
            return;
        }
        // The frame that ends the delay hands on only its remainder: 0.05 s of delay and a 0.08 s
        // frame put 0.03 s into the pass.
        deltaTime -= delay;
        delay = 0.0f;
    }
    elapsed += deltaTime;
    if (elapsed > duration) elapsed = duration;
    LastLerp = Ease(Reverse ? duration - elapsed : elapsed);
    if (elapsed >= duration) {
        if (tweenCount-- == 1) {
            elapsed = std::numeric_limits<float>::max();
        } else {
            // Time beyond the end of the pass is dropped, so the next one starts at exactly 0.
            elapsed = 0.0f;
            if (loopType == TweenLoopType::Yoyo) Reverse = !Reverse;
        }
    }
}

float SimpleTweener::Ease(float x) const {
    EasingPosition fn = easing != nullptr ? easing : &EasingObject::LinearEasing;
    return fn(0.0f, 1.0f, x, duration, easing_overshoot_amplitude, easing_period);
}

int SimpleTweener::IntLerp(int s, int e, float t) {
    // Through double and clamped, so an overshooting easing cannot overflow the conversion.
    double step = std::trunc((static_cast<double>(e) - s) * t);
    double limit = static_cast<double>(std::numeric_limits<int>::max());
    if (step > limit) step = limit;
    if (step < -limit - 1) step = -limit - 1;
    // From 10 to 0 at 0.25 the step is -2.5, cut to -2, which gives 8.
    double value = s + step;
    if (value > limit) value = limit;
    if (value < -limit - 1) value = -limit - 1;
    return static_cast<int>(value);
}
