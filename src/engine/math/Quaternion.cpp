/*
 * Builds rotations from degrees, combines and blends them, and turns them back into Euler angles.
 * In a product a * b, b acts first; Euler and eulerAngles both rest on that order, so they have to
 * change together. Rotating a vector and reading angles assume unit length, which Slerp restores
 * through normalized after blending.
 */
#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    // fmod keeps the sign of its input, so -90 is still -90 here and becomes 270.
    if (r < 0) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0.0f;  // -0.00001 must not come back as 359.99999
    return r;
}
}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    auto axis = [](float deg, int which) {
        float h = deg * Mathf::Deg2Rad * 0.5f;
        Quaternion q{0, 0, 0, std::cos(h)};
        (which == 0 ? q.x : which == 1 ? q.y : q.z) = std::sin(h);
        return q;
    };
    // z first, then x, then y.
    return axis(yDeg, 1) * axis(xDeg, 0) * axis(zDeg, 2);
}

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
    Vector3 n = axis.normalized();
    float h = angleDeg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, hence the absolute value; the cap keeps rounding from
    // pushing acos out of its domain.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float cosTheta = Dot(a, b);
    // Negating one end leaves its rotation unchanged but makes the blend take the shorter arc.
    if (cosTheta < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    float wa, wb;
    // Nearly equal rotations would divide by a sine close to zero, so linear weights are used and
    // the final normalization corrects the length.
    if (cosTheta > 0.9995f) {
        wa = 1 - t;
        wb = t;
    } else {
        float theta = std::acos(cosTheta);
        float s = std::sin(theta);
        wa = std::sin((1 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    return m > 1e-9f ? Quaternion{x / m, y / m, z / m, w / m} : identity();
}

Vector3 Quaternion::eulerAngles() const {
    // Matrix entries of R = Ry * Rx * Rz.
    float m12 = 2 * (y * z - w * x);
    float sinX = std::clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    // With x at 90 only y - z can be recovered: Euler(90, 30, 10) reads back as about (90, 20, 0).
    if (std::fabs(sinX) > 0.99999f) {  // looking straight up or down: z folds into y
        ex = std::asin(sinX);
        ey = std::atan2(-(2 * (x * z - w * y)), 1 - 2 * (y * y + z * z));
        ez = 0;
    } else {
        ex = std::asin(sinX);
        ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
        ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
    }
    return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector3 operator*(Quaternion q, Vector3 v) {
    Vector3 u{q.x, q.y, q.z};
    // For a quarter turn about z and v = (1, 0, 0), t is about (0, 1.41, 0) and the sum below
    // gives (0, 1, 0).
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
}

}  // namespace engine
