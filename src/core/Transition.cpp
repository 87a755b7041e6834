/*
 * Runs each scene change as an object of its own. LoadLevel adds a Transition, whose Awake builds
 * the persistent layer, and starts RunFade, which puts the overlay on that layer, raises its
 * alpha, loads the scene and lowers it again. Awake has to come first, because RunFade ends
 * without loading when ownCanvas_ is null. Destroying the layer at the end removes the overlay and
 * the Transition object with it.
 */
#include "core/Transition.h"

#include <algorithm>

#include "core/FadeOverlay.h"
#include "engine/objects/RectTransform.h"
#include "engine/platform/Application.h"
#include "engine/scene/Scenes.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

ENGINE_REGISTER_COMPONENT(FadeOverlay);
ENGINE_REGISTER_COMPONENT(Transition);

void FadeOverlay::Apply() {
    // The alpha field replaces whatever alpha the colour carries; without an Image nothing
    // happens.
    if (auto* image = GetComponent<engine::Image>()) image->SetColor(color.WithAlpha(alpha));
}

void Transition::LoadLevel(std::string level, float duration, engine::Color color) {
    engine::GameObject* go = engine::GameObject::Create("Transition");
    Transition* fade = go->AddComponent<Transition>();
    fade->StartRoutine(fade->RunFade(std::move(level), duration, color));
    if (engine::GameObject* layer = fade->ownCanvas_.get()) {
        // Under the persistent layer, the object that runs the routine survives the scene load in
        // the middle of it.
        go->transform()->SetParent(layer->transform(), false);
        go->transform()->SetAsLastSibling();
    }
}

FadeOverlay* Transition::Overlay() const {
    engine::GameObject* o = overlay.get();
    return o ? o->GetComponent<FadeOverlay>() : nullptr;
}

void Transition::Awake() {
    engine::GameObject* layer = engine::GameObject::CreateUI("TransitionCanvas");
    layer->rectTransform()->SetSizeDelta({static_cast<float>(engine::Screen::width()),
                                          static_cast<float>(engine::Screen::height())});
    // Above every other screen layer, scaled like them.
    layer->AddComponent<engine::Canvas>()->sortingOrder = 30000;
    engine::DontDestroyOnLoad(layer);
    canvas = layer;
    ownCanvas_ = layer;
}

engine::Routine Transition::RunFade(std::string level, float duration, engine::Color color) {
    engine::GameObject* layer = ownCanvas_.get();
    if (!layer) co_return;
    engine::GameObject* image = engine::GameObject::CreateUI("Overlay", layer->transform());
    image->transform()->SetAsFirstSibling();
    image->transform()->SetLocalScale({1, 1, 1});
    // Anchors on opposite corners with a zero size delta stretch the overlay over the whole layer.
    image->rectTransform()->SetAnchorMin({0, 0});
    image->rectTransform()->SetAnchorMax({1, 1});
    image->rectTransform()->SetSizeDelta({0, 0});
    image->AddComponent<engine::Image>();
    auto* fill = image->AddComponent<FadeOverlay>();
    fill->color = color.WithAlpha(1.0f);
    fill->alpha = 0.0f;
    fill->Apply();
    overlay = image;
    // Weak, because the overlay could be destroyed during a wait; the timing and the load then go
    // on without it.
    engine::Weak<FadeOverlay> fillRef = fill;

    // A duration of 0.2 gives 0.1 per half: with frames of 0.05 s alpha goes 0.5, then 1. With 0
    // both loops are skipped, so t / half never divides by zero.
    const float half = duration * 0.5f;
    float t = 0.0f;
    while (t < half) {
        t += engine::Time::deltaTime();
        if (fillRef) fillRef->alpha = std::clamp(t / half, 0.0f, 1.0f);
        co_await engine::WaitForEndOfFrame();
    }
    if (fillRef) fillRef->alpha = 1.0f;
    // Leaves the full colour up for one more wait before the load, so that the switch happens
    // behind it.
    co_await engine::WaitForEndOfFrame();
    engine::Scenes::LoadScene(level);

    t = 0.0f;
    while (t < half) {
        t += engine::Time::deltaTime();
        if (fillRef) fillRef->alpha = 1.0f - std::clamp(t / half, 0.0f, 1.0f);
        co_await engine::WaitForEndOfFrame();
    }
    if (fillRef) fillRef->alpha = 0.0f;
    co_await engine::WaitForEndOfFrame();
    // This fade's own layer, not the static one: a newer fade may have replaced `canvas`.
    if (engine::GameObject* own = ownCanvas_.get()) engine::Destroy(own);
}
