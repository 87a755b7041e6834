// Ray casts against the colliders of the loaded scenes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/math/Ray.h"
#include "engine/objects/Transform.h"

namespace engine {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;  // transient: valid for this frame
    Vector3 point;                 // world space
    Vector3 normal;                // world space, unit length
    float distance = 0.0f;         // along the ray, world units
    Transform* transform() const;
};

class Physics {
public:
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;

    /// Nearest hit within maxDistance among colliders whose object's layer is in layerMask.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        uint32_t layerMask = AllLayers);
    /// Every hit, nearest first (ties keep hierarchy order).
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                              uint32_t layerMask = AllLayers);
};

}  // namespace engine
