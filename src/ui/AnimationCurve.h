// A curve over normalised time, used as the easing of tweens that a layout shapes by hand.
// Keys are cubic Hermite segments (value and slopes at each key), the usual way curves are drawn
// in layout tools; outside the keys the curve holds the first or last value.
//
//   "animCurve": { "keys": [ { "time": 0, "value": 0, "outTangent": 2 },
//                            { "time": 1, "value": 1, "inTangent": 0 } ] }
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key
    float outTangent = 0.0f;  // slope leaving the key

    template <class V>
    void Reflect(V& v) {
        v.Field("time", time);
        v.Field("value", value);
        v.Field("inTangent", inTangent);
        v.Field("outTangent", outTangent);
    }
    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
public:
    std::vector<Keyframe> keys;  // by rising time; empty = no curve

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {}
    /// The straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    bool empty() const { return keys.empty(); }
    /// Value at `time`; an empty curve is the identity, so a missing curve still moves.
    float Evaluate(float time) const;

    template <class V>
    void Reflect(V& v) {
        v.Field("keys", keys);
    }
    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;
};
