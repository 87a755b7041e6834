/*
 * Builds and samples curves made of cubic Hermite segments. Evaluate handles times outside the
 * keys first, then finds the segment around the time and blends its end values and slopes.
 */
#include "ui/AnimationCurve.h"

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the slope becomes 0.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return time;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    std::size_t i = 1;
    while (i < keys.size() && keys[i].time < time) ++i;
    const Keyframe& k0 = keys[i - 1];
    const Keyframe& k1 = keys[i];
    float span = k1.time - k0.time;
    if (span <= 0.0f) return k1.value;
    float u = (time - k0.time) / span;
    float u2 = u * u;
    float u3 = u2 * u;
    float h00 = 2 * u3 - 3 * u2 + 1;
    float h10 = u3 - 2 * u2 + u;
    float h01 = -2 * u3 + 3 * u2;
    float h11 = u3 - u2;
    // Slopes are per unit of time while u runs from 0 to 1, hence the factor span. Keys (0, 0)
    // leaving at slope 2 and (1, 1) arriving at slope 0 give 0.25 + 0.5 = 0.75 at time 0.5.
    return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}
