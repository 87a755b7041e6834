/*
 * Fits the attached camera to the screen once, in Awake, and then moves it every frame while a
 * shake runs. Shake only sets the time left; Update spends that time and places the camera around
 * the resting position that OnEnable stored.
 */
#include "battle/InGameCamera.h"

#include <algorithm>

#include "engine/platform/Application.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/time/Time.h"

ENGINE_REGISTER_COMPONENT(InGameCamera);

// Both terms equal 6 at aspect 0.6, so wider screens keep 6 and an aspect of 0.5 gives 7.2.
float InGameCamera::OrthographicSizeFor(float aspect) { return std::max(6.0f, 3.6f / aspect); }

float InGameCamera::FieldOfViewFor(float aspect) { return std::max(1.0f, 0.5625f / aspect) * 42.0f; }

void InGameCamera::Awake() {
    const int w = engine::Screen::width();
    const int h = engine::Screen::height();
    // A zero height would divide by zero below; the camera then keeps its own sizes.
    if (w <= 0 || h <= 0) return;
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    if (engine::Camera* camera = GetComponent<engine::Camera>()) {
        camera->orthographicSize = OrthographicSizeFor(aspect);
        camera->fieldOfView = FieldOfViewFor(aspect);
    }
}

void InGameCamera::OnEnable() { originalPos = transform()->localPosition(); }

void InGameCamera::Shake(ShakePower power) {
    switch (power) {
        case ShakePower::SMALL: shakeDuration = 0.1f; break;
        case ShakePower::NORMAL: shakeDuration = 0.2f; break;
        case ShakePower::HARD: shakeDuration = 0.3f; break;
        default: break;
    }
}

void InGameCamera::Update() {
    if (shakeDuration > 0.0f) {
        engine::Vector3 p;
        do {  // a uniform point inside the unit sphere
            p = {engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f)};
        } while (p.sqrMagnitude() > 1.0f);
        // Offset from the stored rest position, not the current one, so the shake can't drift.
        transform()->SetLocalPosition(originalPos + p * shakeAmount);
        shakeDuration -= engine::Time::deltaTime() * decreaseFactor;
    } else {
        shakeDuration = 0.0f;
        transform()->SetLocalPosition(originalPos);
    }
}
