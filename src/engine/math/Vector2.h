// 2D vector in world units or pixels; plain value type.
#pragma once

#include <cmath>

namespace engine {

// Holds two floats and offers component-wise arithmetic, length, interpolation and stepping, with
// operands passed and results returned by value. The compound operators go through the plain ones,
// so the arithmetic is defined in one place. Division does not check for zero; normalized and
// MoveTowards test the length before they divide.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 down() { return {0, -1}; }
    static constexpr Vector2 left() { return {-1, 0}; }
    static constexpr Vector2 right() { return {1, 0}; }

    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    /// Unit vector, or zero for a (near) zero vector.
    Vector2 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
    }
    // Index 0 is x and any other index gives y; there is no range check.
    float operator[](int i) const { return i == 0 ? x : y; }
    float& operator[](int i) { return i == 0 ? x : y; }

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        // Limits t to 0..1 so the result stays between a and b; LerpUnclamped extrapolates
        // instead, so t = 2 from 0 to 10 gives 20.
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return LerpUnclamped(a, b, t);
    }
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistance) {
        Vector2 d = target - current;
        float m = d.magnitude();
        // Returning the target itself avoids overshoot and rounding drift, and the zero test
        // prevents a division by zero when maxDistance is negative. From (0, 0) to (3, 4) with a
        // step of 2, the length is 5 and the result is (1.2, 1.6).
        if (m <= maxDistance || m == 0.0f) return target;
        return current + d / m * maxDistance;
    }

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
    friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
    Vector2& operator+=(Vector2 b) { return *this = *this + b; }
    Vector2& operator-=(Vector2 b) { return *this = *this - b; }
    Vector2& operator*=(float s) { return *this = *this * s; }
    // Compares the floats exactly, so computed values that differ only by rounding are unequal.
    friend constexpr bool operator==(Vector2 a, Vector2 b) = default;
};

}  // namespace engine
