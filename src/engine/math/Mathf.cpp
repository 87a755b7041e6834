/*
 * Scalar helpers for moving toward a target, rounding, wrapping and easing. PingPong and
 * DeltaAngle are built on Repeat, and SmoothDamp keeps its state in the caller's `velocity`, which
 * must be passed back on each step.
 */
#include "engine/math/Mathf.h"

#include "engine/time/Time.h"

namespace engine {

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself lands on it exactly. A negative maxDelta never passes this test,
    // so the step below leads away.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed) {
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, Time::deltaTime());
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // Critically damped spring integrated exactly with a Pade approximation of exp(-omega*dt).
    if (deltaTime <= 0.0f) return current;
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance caps the speed. The target is then moved to match, which is why the
    // real one is saved for the overshoot test.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {  // overshoot: stop at the target
        output = originalTarget;
        velocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

bool Mathf::Approximately(float a, float b) {
    // The comparison is strict, so the Epsilon term is what lets 0 equal 0.
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

int Mathf::RoundToInt(float f) {
    double fl = std::floor(static_cast<double>(f));
    double diff = static_cast<double>(f) - fl;
    if (diff > 0.5) return static_cast<int>(fl + 1);
    if (diff < 0.5) return static_cast<int>(fl);
    // Exact half: pick the even neighbour. For -2.5 the floor is -3, which is odd, so the result
    // is -2.
    return std::fmod(fl, 2.0) == 0.0 ? static_cast<int>(fl) : static_cast<int>(fl + 1);
}

float Mathf::Repeat(float t, float length) {
    if (length == 0.0f) return 0.0f;
    // Floor rather than truncation wraps negatives upward: -30 with length 360 gives 330.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // With length 5, t = 7 stays 7 in the doubled range and folds back to 3.
    return length - std::fabs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped difference is 340, which becomes -20, the shorter way round.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

}  // namespace engine
