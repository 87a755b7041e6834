// The easing functions of the UI tweens and their default parameters.
//
// Every function maps time into a pass onto a value between s and e:
//   EasingObject::QuadEasingOut(s, e, t, d, 0, 0)   // s at t = 0, e at t = d
// Tweeners always pass s = 0 and e = 1 and read the result as eased progress, which may leave
// 0..1 (back and elastic easings overshoot on purpose).
#pragma once

#include <array>
#include <optional>

/// (s, e, deltaTime, duration, overshoot_amplitude, period) -> value; seconds for both times.
using EasingPosition = float (*)(float s, float e, float deltaTime, float duration, float overshoot_amplitude,
                                 float period);

/// First and second parameter of an easing function.
struct EasingParam {
    float first = 0.0f;   // overshoot (back) or amplitude (elastic)
    float second = 0.0f;  // period (elastic)
};

/// Easing function -> default parameters; functions that are not listed take (0, 0).
class EasingParamTable {
public:
    struct Entry {
        EasingPosition fn;
        EasingParam param;
    };
    constexpr explicit EasingParamTable(std::array<Entry, 6> entries) : entries_(entries) {}
    /// The entry of `fn`, or nullopt (also for a null fn).
    std::optional<EasingParam> Find(EasingPosition fn) const;
    const std::array<Entry, 6>& entries() const { return entries_; }

private:
    std::array<Entry, 6> entries_;
};

class EasingObject {
public:
    static constexpr float TWO_PI = 6.2831855f;

    static float LinearEasing(float s, float e, float t, float d, float a, float p);
    /// Rises to e at half time and returns to s at the end.
    static float LinearEasingInOut(float s, float e, float t, float d, float a, float p);
    static float QuadEasingIn(float s, float e, float t, float d, float a, float p);
    static float QuadEasingOut(float s, float e, float t, float d, float a, float p);
    static float QuadEasingInOut(float s, float e, float t, float d, float a, float p);
    static float CircEasingIn(float s, float e, float t, float d, float a, float p);
    static float CircEasingOut(float s, float e, float t, float d, float a, float p);
    static float CircEasingInOut(float s, float e, float t, float d, float a, float p);
    /// Not exactly s at t = 0.
    static float ExpoEasingIn(float s, float e, float t, float d, float a, float p);
    /// Not exactly e at t = d.
    static float ExpoEasingOut(float s, float e, float t, float d, float a, float p);
    static float ExpoEasingInOut(float s, float e, float t, float d, float a, float p);
    /// a: amplitude, p: period in seconds (0 = a share of d).
    static float ElasticEasingIn(float s, float e, float t, float d, float a, float p);
    static float ElasticEasingOut(float s, float e, float t, float d, float a, float p);
    static float ElasticEasingInOut(float s, float e, float t, float d, float a, float p);
    /// a: overshoot.
    static float BackEasingIn(float s, float e, float t, float d, float a, float p);
    static float BackEasingOut(float s, float e, float t, float d, float a, float p);
    static float BackEasingInOut(float s, float e, float t, float d, float a, float p);
    static float BounceEasingIn(float s, float e, float t, float d, float a = 0, float p = 0);
    static float BounceEasingOut(float s, float e, float t, float d, float a = 0, float p = 0);
    static float BounceEasingInOut(float s, float e, float t, float d, float a, float p);

    /// Default parameters: elastic (0.1, 0.12), back (1.70158, 0).
    static const EasingParamTable DEF_PARAM;
};
