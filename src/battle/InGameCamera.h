// The battle camera's fit to the screen and its shake. Narrow screens widen the view so the
// battlefield's width stays visible: orthographic size max(6, 3.6 / aspect), field of view
// max(1, 0.5625 / aspect) × 42 degrees (6.4 and 42 on a 9:16 portrait screen).
#pragma once

#include "base/Enum.h"
#include "engine/math/MathJson.h"
#include "engine/math/Vector3.h"
#include "engine/objects/Behaviour.h"

class InGameCamera : public engine::Behaviour {
public:
    BASE_NESTED_ENUM(ShakePower, int32_t, SMALL = 0, NORMAL = 1, HARD = 2)

    engine::Vector3 originalPos;  // resting local position, taken when the camera becomes active
    float shakeDuration = 0.0f;   // seconds of shake left
    float shakeAmount = 0.2f;     // radius of the shake, world units
    float decreaseFactor = 1.0f;  // shake seconds used per second of game time

    /// The fitted sizes for a screen of `aspect` = width / height.
    static float OrthographicSizeFor(float aspect);
    static float FieldOfViewFor(float aspect);

    /// 0.1, 0.2 or 0.3 s of shake; other values change nothing.
    void Shake(ShakePower power);

    template <class V>
    void Reflect(V& v) {
        v.Field("shakeAmount", shakeAmount);
        v.Field("decreaseFactor", decreaseFactor);
    }

protected:
    /// Fits the camera on this object to the screen.
    void Awake() override;
    void OnEnable() override;
    void Update() override;
};
