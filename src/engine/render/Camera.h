// A camera: where the world is seen from and how it maps to the screen. It looks along its
// transform's forward (+z), y up. Perspective cameras use a vertical field of view, orthographic
// ones a half-height (orthographicSize) in world units; both take the aspect from the screen.
//
//   Vector3 p = cam->WorldToScreenPoint(monster->transform()->position());   // HUD labels
//   Ray r = cam->ScreenPointToRay(touch.position);                          // picking
//   std::vector<RaycastHit> hits = Physics::RaycastAll(r);
//
// Screen points are pixels of the game viewport, origin bottom-left, y up; viewport points are
// 0..1 over the camera's rect; the z of a projected point is the distance in front of the camera
// along its forward axis (negative = behind). Cameras draw in ascending depth.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Enum.h"
#include "engine/math/Color.h"
#include "engine/math/MathJson.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/objects/Behaviour.h"

namespace engine {

class Camera final : public Behaviour {
public:
    BASE_NESTED_ENUM(ClearFlags, int32_t, SolidColor = 2, Depth = 3, Nothing = 4)

    bool orthographic = false;
    float orthographicSize = 5.0f;  // half of the visible height, world units
    float fieldOfView = 60.0f;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;             // draw order among cameras (lower first)
    ClearFlags clearFlags = ClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    Rect rect{0, 0, 1, 1};          // normalized viewport on the screen
    uint32_t cullingMask = 0xFFFFFFFFu;  // layers drawn

    /// Width / height of the camera's pixel rectangle.
    float aspect() const;
    /// The camera's part of the screen in pixels.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    // projection
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// Viewport (x, y) and distance z in front of the camera -> world point.
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    /// A ray from the near plane through the screen point (perspective: from the eye's
    /// direction; orthographic: along forward).
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;
    /// World point -> camera space (x right, y up, z forward).
    Vector3 WorldToCameraPoint(Vector3 world) const;

    /// The first enabled camera tagged "MainCamera"; without one, the enabled camera of lowest
    /// depth; nullptr when there is no camera.
    static Camera* main();
    /// Enabled cameras on active objects, in draw order (depth, then hierarchy).
    static std::vector<Camera*> allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    template <class V>
    void Reflect(V& v) {
        v.Field("orthographic", orthographic);
        v.Field("orthographicSize", orthographicSize, {.min = 0.0001});
        v.Field("fieldOfView", fieldOfView, {.min = 0.01, .max = 179});
        v.Field("nearClipPlane", nearClipPlane);
        v.Field("farClipPlane", farClipPlane);
        v.Field("depth", depth);
        v.Field("clearFlags", clearFlags, {.asName = true});
        v.Field("backgroundColor", backgroundColor);
        v.Field("rect", rect);
        v.Field("cullingMask", cullingMask);
    }
};

}  // namespace engine
