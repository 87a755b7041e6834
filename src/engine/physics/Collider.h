// Colliders for picking: boxes and spheres in the space of their transform. Only enabled
// colliders on active objects take part in queries.
#pragma once

#include <optional>

#include "base/JsonFwd.h"
#include "engine/math/MathJson.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/objects/Behaviour.h"

namespace engine {

class Collider : public Behaviour {
public:
    /// Distance along `ray` to the first surface point, if hit within maxDistance; `normal` set.
    virtual std::optional<float> Intersect(const Ray& ray, float maxDistance, Vector3& normal) const = 0;
    /// Not ticked; registers with the physics world while enabled.
protected:
    void OnEnable() override;
    void OnDisable() override;
};

class BoxCollider final : public Collider {
public:
    Vector3 center;         // in local space
    Vector3 size{1, 1, 1};  // full extents in local space

    std::optional<float> Intersect(const Ray& ray, float maxDistance, Vector3& normal) const override;
    template <class V>
    void Reflect(V& v) {
        v.Field("center", center);
        v.Field("size", size);
    }
};

class SphereCollider final : public Collider {
public:
    Vector3 center;       // in local space
    float radius = 0.5f;  // scaled by the largest axis of the world scale

    std::optional<float> Intersect(const Ray& ray, float maxDistance, Vector3& normal) const override;
    template <class V>
    void Reflect(V& v) {
        v.Field("center", center);
        v.Field("radius", radius, {.min = 0});
    }
};

}  // namespace engine
