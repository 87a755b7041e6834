// Small geometry helpers shared by the bodies and launchers.
#pragma once

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/objects/Transform.h"

namespace battle {

/// The rotation that looks from `from` toward `to` (forward = +z, up = +y); identity for no direction.
inline engine::Quaternion LookRotation(engine::Vector3 from, engine::Vector3 to) {
    engine::Vector3 d = to - from;
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    if (flat < 1e-6f && std::fabs(d.y) < 1e-6f) return engine::Quaternion::identity();
    float yaw = std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg;
    float pitch = -std::atan2(d.y, flat) * engine::Mathf::Rad2Deg;
    return engine::Quaternion::Euler(pitch, yaw, 0.0f);
}

/// Where a launcher's shots start: its muzzle's world position, or the body's own without one.
inline engine::Vector3 MuzzlePoint(engine::Transform* muzzle, const engine::Transform& body) {
    return muzzle != nullptr ? muzzle->position() : body.position();
}

/// Turns `t` to face `point`.
inline void FacePoint(engine::Transform* t, engine::Vector3 point) {
    if (t == nullptr) return;
    engine::Vector3 from = t->position();
    if ((point - from).sqrMagnitude() < 1e-12f) return;
    t->SetRotation(LookRotation(from, point));
}

/// Turns `t` about the vertical axis only (bodies stand upright).
inline void FaceOnGround(engine::Transform* t, engine::Vector3 point) {
    if (t == nullptr) return;
    engine::Vector3 from = t->position();
    point.y = from.y;
    if ((point - from).sqrMagnitude() < 1e-12f) return;
    t->SetRotation(LookRotation(from, point));
}

}  // namespace battle
