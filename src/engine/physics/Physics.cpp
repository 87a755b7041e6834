/*
 * Answers ray casts by testing the ray against a list of enabled colliders kept in the engine
 * state. Colliders add themselves in OnEnable and leave in OnDisable. RaycastAll filters by
 * activity and layer, asks each remaining collider for its own intersection and sorts the hits;
 * Raycast takes the first of them.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineState.h"
#include "engine/objects/GameObject.h"
#include "engine/physics/Collider.h"

namespace engine {

using detail::S;

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

void Collider::OnEnable() { S().colliders.emplace_back(this); }

void Collider::OnDisable() {
    // Also drops handles whose collider has already been destroyed.
    std::erase_if(S().colliders, [this](const Weak<Collider>& w) { return !w || w.get() == this; });
}

std::optional<float> BoxCollider::Intersect(const Ray& ray, float maxDistance, Vector3& normal) const {
    const Transform* t = transform();
    // In local space the affine map keeps the ray parameter, so t below is a world distance.
    Vector3 o = t->InverseTransformPoint(ray.origin);
    Vector3 d = t->InverseTransformPoint(ray.origin + ray.direction) - o;
    Vector3 lo = center - size * 0.5f;
    Vector3 hi = center + size * 0.5f;
    // The ray is inside the box where its intervals between the three pairs of faces overlap;
    // tNear is the latest entry and tFar the earliest exit.
    float tNear = -Mathf::Infinity, tFar = Mathf::Infinity;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // The ray runs parallel to this pair of faces, so dividing would be meaningless: it either
        // misses or leaves the interval unchanged.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i];
        float t2 = (hi[i] - o[i]) / d[i];
        // The entry face looks against the ray. From z = -5 towards +z, a unit box is entered at
        // 4.5 through its low face, so the normal is -z; a swap means entry through the high face.
        float s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
            sign = s;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return std::nullopt;
    }
    if (axis < 0 || tNear < 0 || tNear > maxDistance) return std::nullopt;  // starting inside does not hit
    Vector3 n;
    n[axis] = sign;
    normal = t->TransformDirection(n).normalized();
    return tNear;
}

std::optional<float> SphereCollider::Intersect(const Ray& ray, float maxDistance, Vector3& normal) const {
    const Transform* t = transform();
    Vector3 c = t->TransformPoint(center);
    Vector3 s = t->lossyScale();
    float r = radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    Vector3 oc = ray.origin - c;
    // The quadratic is solved without its leading coefficient, so ray.direction must have unit
    // length.
    float b = Vector3::Dot(oc, ray.direction);
    float cc = oc.sqrMagnitude() - r * r;
    if (cc <= 0) return std::nullopt;  // starting inside does not hit
    float disc = b * b - cc;
    if (disc < 0) return std::nullopt;
    float dist = -b - std::sqrt(disc);
    if (dist < 0 || dist > maxDistance) return std::nullopt;
    normal = (ray.GetPoint(dist) - c).normalized();
    return dist;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask) {
    std::vector<RaycastHit> hits;
    auto colliders = S().colliders;  // snapshot: queries never change the list, callers might
    for (auto& w : colliders) {
        Collider* c = w.get();
        if (c == nullptr || !c->isActiveAndEnabled()) continue;
        // The layer is used as a bit number and has to lie within 0 to 31.
        if (!(layerMask & (1u << c->gameObject()->layer()))) continue;
        Vector3 normal;
        if (auto d = c->Intersect(ray, maxDistance, normal)) hits.push_back({c, ray.GetPoint(*d), normal, *d});
    }
    // The stable sort keeps hits at equal distance in collider list order.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
    auto hits = RaycastAll(ray, maxDistance, layerMask);
    if (hits.empty()) return false;
    // On a miss the caller's hit is left untouched.
    hit = hits.front();
    return true;
}

}  // namespace engine
