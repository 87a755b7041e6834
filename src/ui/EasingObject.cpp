/*
 * Computes tween values from a start s, an end e, an elapsed time t and a duration d. The
 * functions keep no state and neither clamp t nor guard the division, so callers must pass a
 * non-zero d and keep t within 0..d. The elastic easings read a and p, the back easings read a,
 * and the rest ignore both. DEF_PARAM holds default values for these two families, looked up by
 * function pointer.
 */
#include "ui/EasingObject.h"

#include <cmath>

namespace {

// Amplitude and phase shared by the three elastic easings; c = e - s, P the period in use.
void ElasticShape(float c, float a, float P, float& A, float& q) {
    // An amplitude smaller than the distance could not reach the start value and would put asin
    // out of range, so it is replaced by c with a quarter-period phase. With a = 0.1, c = 1 and P
    // = 0.12 this gives A = 1 and q = 0.03.
    if (a == 0.0f || (c > 0.0f && a < c) || (c < 0.0f && a < -c)) {
        A = c;
        q = P * 0.25f;
    } else {
        A = a;
        // Chosen so that A * sin(q * TWO_PI / P) equals c, which makes the wave meet the end
        // values without a jump.
        q = P / EasingObject::TWO_PI * std::asin(c / a);
    }
}

// Four parabolas of equal steepness joined at 4/11, 8/11 and 10/11. Each later one is centred on
// its own interval, and its constant is its lowest point. For u = 0.5 the shifted value is about
// -0.04545, giving 0.015625 + 0.75 = 0.765625.
float Bounce(float u) {
    if (u < 0.36363637f) return 7.5625f * u * u;
    if (u < 0.72727275f) {
        u -= 0.54545456f;
        return 7.5625f * u * u + 0.75f;
    }
    if (u < 0.90909094f) {
        u -= 0.8181818f;
        return 7.5625f * u * u + 0.9375f;
    }
    u -= 0.95454544f;
    return 7.5625f * u * u + 0.984375f;
}

}  // namespace

// An empty result means the easing has no entry, which differs from an entry holding zeros.
std::optional<EasingParam> EasingParamTable::Find(EasingPosition fn) const {
    if (fn == nullptr) return std::nullopt;
    for (const auto& entry : entries_) {
        if (entry.fn == fn) return entry.param;
    }
    return std::nullopt;
}

// The pair is amplitude and period for elastic easings, and overshoot plus an unused value for
// back easings. The period is in the unit of t, not a fraction of d.
const EasingParamTable EasingObject::DEF_PARAM{{{
    {&EasingObject::ElasticEasingIn, {0.1f, 0.12f}},
    {&EasingObject::ElasticEasingOut, {0.1f, 0.12f}},
    {&EasingObject::ElasticEasingInOut, {0.1f, 0.12f}},
    {&EasingObject::BackEasingIn, {1.70158f, 0.0f}},
    {&EasingObject::BackEasingOut, {1.70158f, 0.0f}},
    {&EasingObject::BackEasingInOut, {1.70158f, 0.0f}},
}}};

float EasingObject::LinearEasing(float s, float e, float t, float d, float, float) {
    return s + (e - s) * t / d;
}

// Reaches e at half time and runs back to s: from 0 to 1 with d = 1, t = 0.75 gives 0.5 and t = 1
// gives 0.
float EasingObject::LinearEasingInOut(float s, float e, float t, float d, float, float) {
    float w = t / (d * 0.5f);
    float c = e - s;
    return w < 1.0f ? s + c * w : s + c * (2.0f - w);
}

float EasingObject::QuadEasingIn(float s, float e, float t, float d, float, float) {
    float u = t / d;
    return s + (e - s) * u * u;
}

float EasingObject::QuadEasingOut(float s, float e, float t, float d, float, float) {
    float u = t / d;
    return s - (e - s) * u * (u - 2.0f);
}

// Both branches give the midpoint at w = 1, so the halves join without a step.
float EasingObject::QuadEasingInOut(float s, float e, float t, float d, float, float) {
    float w = t / (d * 0.5f);
    float c = e - s;
    if (w < 1.0f) return s + 0.5f * c * w * w;
    return s - 0.5f * c * ((w - 1.0f) * (w - 3.0f) - 1.0f);
}

// The root needs u within -1..1; a t beyond d yields NaN.
float EasingObject::CircEasingIn(float s, float e, float t, float d, float, float) {
    float u = t / d;
    return s - (e - s) * (std::sqrt(1.0f - u * u) - 1.0f);
}

float EasingObject::CircEasingOut(float s, float e, float t, float d, float, float) {
    float v = t / d - 1.0f;
    return s + (e - s) * std::sqrt(1.0f - v * v);
}

float EasingObject::CircEasingInOut(float s, float e, float t, float d, float, float) {
    float w = t / (d * 0.5f);
    float c = e - s;
    if (w < 1.0f) return s - 0.5f * c * (std::sqrt(1.0f - w * w) - 1.0f);
    float v = w - 2.0f;
    return s + 0.5f * c * (std::sqrt(1.0f - v * v) + 1.0f);
}

// The power does not reach zero, so t = 0 gives s plus 1/1024 of the distance, while t = d gives
// e.
float EasingObject::ExpoEasingIn(float s, float e, float t, float d, float, float) {
    return s + (e - s) * std::exp2(10.0f * (t / d - 1.0f));
}

// The mirror case: exact at t = 0, but 1/1024 of the distance short of e at t = d.
float EasingObject::ExpoEasingOut(float s, float e, float t, float d, float, float) {
    return s + (e - s) * (1.0f - std::exp2(-10.0f * t / d));
}

float EasingObject::ExpoEasingInOut(float s, float e, float t, float d, float, float) {
    float w = t / (d * 0.5f);
    float c = e - s;
    if (w < 1.0f) return s + 0.5f * c * std::exp2(10.0f * (w - 1.0f));
    return s + 0.5f * c * (2.0f - std::exp2(-10.0f * (w - 1.0f)));
}

float EasingObject::ElasticEasingIn(float s, float e, float t, float d, float a, float p) {
    // Both ends are returned directly, since the decaying wave would otherwise leave a small
    // offset at one of them.
    if (t == 0.0f) return s;
    float u = t / d;
    if (u == 1.0f) return e;
    float c = e - s;
    // A zero period selects 30 percent of the duration.
    float P = p != 0.0f ? p : d * 0.3f;
    float A = 0.0f, q = 0.0f;
    ElasticShape(c, a, P, A, q);
    float v = u - 1.0f;
    return s - A * std::exp2(10.0f * v) * std::sin((v * d - q) * TWO_PI / P);
}

float EasingObject::ElasticEasingOut(float s, float e, float t, float d, float a, float p) {
    if (t == 0.0f) return s;
    float u = t / d;
    if (u == 1.0f) return e;
    float c = e - s;
    float P = p != 0.0f ? p : d * 0.3f;
    float A = 0.0f, q = 0.0f;
    ElasticShape(c, a, P, A, q);
    return e + A * std::exp2(-10.0f * u) * std::sin((u * d - q) * TWO_PI / P);
}

float EasingObject::ElasticEasingInOut(float s, float e, float t, float d, float a, float p) {
    if (t == 0.0f) return s;
    float w = t / (d * 0.5f);
    if (w == 2.0f) return e;
    float c = e - s;
    float P = p != 0.0f ? p : d * 0.45f;
    float A = 0.0f, q = 0.0f;
    ElasticShape(c, a, P, A, q);
    float v = w - 1.0f;
    float wave = std::sin((v * d - q) * TWO_PI / P);
    if (w < 1.0f) return s - 0.5f * A * std::exp2(10.0f * v) * wave;
    return e + 0.5f * A * std::exp2(-10.0f * v) * wave;
}

// The last factor is negative while u is below a / (a + 1), so the value first moves behind s,
// until about u = 0.63 for a = 1.70158. With a = 0 this is a plain cubic.
float EasingObject::BackEasingIn(float s, float e, float t, float d, float a, float) {
    float u = t / d;
    return s + (e - s) * u * u * ((a + 1.0f) * u - a);
}

float EasingObject::BackEasingOut(float s, float e, float t, float d, float a, float) {
    float v = t / d - 1.0f;
    return s + (e - s) * (v * v * ((a + 1.0f) * v + a) + 1.0f);
}

float EasingObject::BackEasingInOut(float s, float e, float t, float d, float a, float) {
    float w = t / (d * 0.5f);
    float c = e - s;
    // Each half covers half the distance, so the overshoot is strengthened to compensate: 1.70158
    // becomes about 2.595.
    float a2 = a * 1.525f;
    if (w < 1.0f) return s + 0.5f * c * w * w * ((a2 + 1.0f) * w - a2);
    float v = w - 2.0f;
    return s + 0.5f * c * (v * v * ((a2 + 1.0f) * v + a2) + 2.0f);
}

// Plays BounceEasingOut backwards in time and subtracts it from the full distance.
float EasingObject::BounceEasingIn(float s, float e, float t, float d, float, float) {
    float c = e - s;
    return s + c - BounceEasingOut(0.0f, c, d - t, d);
}

float EasingObject::BounceEasingOut(float s, float e, float t, float d, float, float) {
    return s + (e - s) * Bounce(t / d);
}

// Each half runs a full bounce at double speed and half height, computed from 0 so that s is added
// once. At t = d / 4 the value is s + 0.5 * 0.234375 * c.
float EasingObject::BounceEasingInOut(float s, float e, float t, float d, float, float) {
    float c = e - s;
    if (t < d * 0.5f) return s + 0.5f * BounceEasingIn(0.0f, c, t * 2.0f, d);
    return s + 0.5f * c + 0.5f * BounceEasingOut(0.0f, c, t * 2.0f - d, d);
}
