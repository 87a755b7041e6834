// Shared set-up of the UI tests: a fresh engine with the UI types registered and a root canvas
// whose units are screen pixels (720 x 1280, origin of the canvas at the screen centre).
#pragma once

#include "engine/objects/RectTransform.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "ui/UiComponents.h"

class UiTest : public engine::testing::EngineFixture {
protected:
    UiTest() {
        RegisterUiComponents();
        canvas = engine::GameObject::CreateUI("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }

    /// A UI child of the canvas centred at canvas point `at` (screen = at + (360, 640)).
    engine::GameObject* Box(const char* name, engine::Vector2 at, engine::Vector2 size,
                            engine::GameObject* parent = nullptr) {
        auto* go = engine::GameObject::CreateUI(name, (parent ? parent : canvas)->transform());
        go->rectTransform()->SetAnchoredPosition(at);
        go->rectTransform()->SetSizeDelta(size);
        go->AddComponent<engine::Image>();
        return go;
    }
    static engine::Vector2 Screen(engine::Vector2 canvasPoint) { return canvasPoint + engine::Vector2{360, 640}; }
    /// Finger 0 down, moved or up at a screen point, delivered in the next frame.
    static void Touch(engine::TouchPhase phase, engine::Vector2 screen) { engine::Input::InjectTouch(0, phase, screen); }

    engine::GameObject* canvas = nullptr;
};
