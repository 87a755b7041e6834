// Scalar helpers with the conventions game code expects (degrees, clamped interpolation, halves to even).
#pragma once

#include <cmath>
#include <limits>

namespace engine {

struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();  // smallest positive float

    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    /// a..b by t clamped to [0,1]; exact at both ends.
    static float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    /// Where v lies between a and b, clamped to [0,1]; 0 when a == b.
    static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
    /// Moves current toward target by at most maxDelta (a negative maxDelta moves away).
    static float MoveTowards(float current, float target, float maxDelta);
    /// Critically damped spring toward target reaching it in about smoothTime seconds; keeps
    /// `velocity` between calls. Never overshoots. deltaTime defaults to Time::deltaTime().
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                            float maxSpeed = Infinity);
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    /// True when a and b differ by less than a millionth of the larger magnitude (or a few denormals).
    static bool Approximately(float a, float b);
    /// Nearest integer; halves go to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
    static int RoundToInt(float f);
    static float Round(float f) { return static_cast<float>(RoundToInt(f)); }
    static int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
    static int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }
    /// t wrapped into [0, length).
    static float Repeat(float t, float length);
    /// t bounced between 0 and length.
    static float PingPong(float t, float length);
    /// 1 for zero and positive values, -1 for negative.
    static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
    static float Abs(float f) { return std::fabs(f); }
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static float Sqrt(float f) { return std::sqrt(f); }
    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Sin(float r) { return std::sin(r); }
    static float Cos(float r) { return std::cos(r); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    /// Shortest signed difference between two angles in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target);
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
    static float SmoothStep(float from, float to, float t);
};

}  // namespace engine
