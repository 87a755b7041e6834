/*
 * Places and fills the gauge anew each frame from the fence's current state, so nothing has to
 * report a hit or a repair to it.
 */
#include "battle/FenceUI.h"

#include "battle/Fence.h"
#include "battle/InGameManager.h"
#include "engine/render/Camera.h"
#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(FenceUI);

void FenceUI::LateUpdate() {
    engine::GameObject* gauge = gageObj.get();
    if (gauge == nullptr) return;
    InGameManager* manager = InGameManager::Instance();  // a HUD gauge: none while no battle runs, hidden
    ::Fence* fence = manager != nullptr ? manager->Fence() : nullptr;
    // Also covers a fence not yet set up, whose hit points are 0 of 0. Past this check the manager
    // is known to exist.
    if (fence == nullptr || fence->CurHp() == fence->MaxHp()) {
        gauge->SetActive(false);
        return;
    }
    gauge->SetActive(true);
    engine::RectTransform* canvas = canvasRect.get();
    if (canvas == nullptr) {
        if (engine::Transform* parent = transform()->root()) canvas = parent->gameObject()->rectTransform();
    }
    engine::Camera* camera = manager->InGameCamera();
    if (camera != nullptr && canvas != nullptr) {
        const engine::Vector3 viewport = camera->WorldToViewportPoint(fence->transform()->position());
        const engine::Vector2 size = canvas->rect().size();
        if (engine::RectTransform* rt = gauge->rectTransform()) {
            // Viewport coordinates run from 0 to 1 from a corner, while the result is an offset
            // from the canvas centre. On a canvas 1000 wide, x = 0.75 gives 750 - 500 = 250.
            rt->SetAnchoredPosition({viewport.x * size.x - size.x * 0.5f, viewport.y * size.y - size.y * 0.5f});
        }
    }
    if (engine::Image* fill = gage.get()) {
        // The casts keep the fraction: 30 of 120 fills 0.25, where whole-number division would
        // give 0.
        fill->SetFillAmount(fence->MaxHp() > 0 ? static_cast<float>(fence->CurHp()) / static_cast<float>(fence->MaxHp()) : 0.0f);
    }
}
