/*
 * Maps points between world, camera, viewport and screen space, with the longer conversions
 * chained from the shorter ones. Projection uses the transform's rotation and position, the field
 * of view or half-height, and a pixel rectangle recomputed from the current screen size at each
 * call. Going back, the z of a screen or viewport point supplies the depth that a flat position
 * lacks.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/objects/GameObject.h"
#include "engine/platform/Application.h"

namespace engine {

Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}
int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Vector3 Camera::WorldToCameraPoint(Vector3 world) const {
    Transform* t = transform();
    // Rotation and position only: the transform's scale has no effect on the view.
    return Quaternion::Inverse(t->rotation()) * (world - t->position());
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 c = WorldToCameraPoint(world);
    float a = aspect();
    if (orthographic) {
        // With half-height 5 and aspect 2, camera x = 10 gives 10 / 10 * 0.5 + 0.5 = 1, the right
        // edge.
        return {c.x / (orthographicSize * a) * 0.5f + 0.5f, c.y / orthographicSize * 0.5f + 0.5f, c.z};
    }
    float t = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    // Keeps the division finite for points in the camera's plane; the returned z stays unclamped,
    // so callers can still tell points behind the camera, whose x and y come out mirrored.
    float z = std::fabs(c.z) < 1e-6f ? 1e-6f : c.z;
    return {c.x / (z * t * a) * 0.5f + 0.5f, c.y / (z * t) * 0.5f + 0.5f, c.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = pixelRect();
    return {r.width != 0 ? (s.x - r.x) / r.width : 0, r.height != 0 ? (s.y - r.y) / r.height : 0, s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    float a = aspect();
    Vector3 local;
    if (orthographic) {
        local = {(v.x * 2 - 1) * orthographicSize * a, (v.y * 2 - 1) * orthographicSize, v.z};
    } else {
        float t = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
        local = {(v.x * 2 - 1) * t * a * v.z, (v.y * 2 - 1) * t * v.z, v.z};
    }
    Transform* tr = transform();
    return tr->position() + tr->rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(Vector3 v) const {
    Vector3 origin = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    if (orthographic) return Ray(origin, transform()->forward());
    // The near-plane point minus the eye gives the direction, so this needs a nonzero
    // nearClipPlane.
    return Ray(origin, origin - transform()->position());
}

Ray Camera::ScreenPointToRay(Vector3 s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : FindObjectsOfType<Camera>(false))
        if (c->isActiveAndEnabled()) out.push_back(c);
    // Stable, so cameras of equal depth keep the order the search returned.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::main() {
    std::vector<Camera*> all = allCameras();
    for (Camera* c : all)
        if (c->CompareTag("MainCamera")) return c;
    return all.empty() ? nullptr : all.front();
}

}  // namespace engine
