/*
 * Drives a popup from opening to destruction. Show and Hide only start tweens and set flags;
 * Update advances the tweens each frame and copies their values to the body, and the opacity
 * tween's callback then runs OnCompleteShow or OnCompleteHide. The close button, the backdrop tap
 * and the Android back key all lead to Hide. The scale tween has no callback, so closing ends the
 * same way with or without the scale animation.
 */
#include "ui/UEPopup.h"

#include <algorithm>

#include "base/Debug.h"
#include "engine/platform/Device.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Input.h"

ENGINE_REGISTER_COMPONENT(UEPopup);

void UEPopup::LogMissing(const std::string& layout) {
    Debug::LogError("popup layout " + layout + " has no component of the requested popup type");
}

void UEPopup::RaiseOverOpenPopups(UEPopup& pop) {
    auto* canvas = pop.GetComponent<engine::Canvas>();
    if (canvas == nullptr || canvas->sortingOrder >= OVERLAY_SORTING_ORDER) return;
    // Ends one step above the highest ordinary popup: opening at 10 with others at 10 and 11 gives
    // 11, then 12. The cap at 199 keeps the popup from sorting among the overlays, which start at
    // 200.
    int top = canvas->sortingOrder;
    for (UEPopup* other : engine::FindObjectsOfType<UEPopup>()) {
        const auto* c = other != &pop ? other->GetComponent<engine::Canvas>() : nullptr;
        if (c != nullptr && c->sortingOrder < OVERLAY_SORTING_ORDER) top = std::max(top, c->sortingOrder + 1);
    }
    canvas->sortingOrder = std::min(top, OVERLAY_SORTING_ORDER - 1);
}

void UEPopup::HideAll() {
    // Hide is virtual and may do more than the base, so the handles are gathered first and each is
    // tested again before use.
    std::vector<engine::Weak<UEPopup>> pops;
    for (UEPopup* pop : engine::FindObjectsOfType<UEPopup>(true)) pops.emplace_back(pop);
    for (const auto& pop : pops) {
        if (pop) pop->Hide(DEFAULT_TWEEN_DURATION, true);
    }
}

void UEPopup::HideAllForReset() {
    std::vector<engine::Weak<engine::GameObject>> objects;
    for (UEPopup* pop : engine::FindObjectsOfType<UEPopup>(true)) objects.emplace_back(pop->gameObject());
    for (const auto& go : objects) {
        if (go) engine::DestroyImmediate(go.get());  // a nested popup may already be gone with its parent
    }
}

void UEPopup::Show(float tweenDuration, bool usingScaleAnim) {
    // Tween values reach the body only in Update, so it is made invisible here first; otherwise it
    // could appear at full size before the first step.
    if (!initialized) {
        gameObject()->SetActive(true);
        if (popBody) {
            bodyCanvasGroup = popBody->GetComponent<engine::CanvasGroup>();
            if (bodyCanvasGroup) bodyCanvasGroup->SetAlpha(0.0f);
            if (usingScaleAnim) popBody->SetLocalScale({0, 0, 0});
        }
        initialized = true;
    }
    if (darkBackground) darkBackground->Show(tweenDuration);
    if (usingScaleAnim) {
        bodyScaleTweener.Reset(tweenDuration, EasingType::BackEasginInOut, nullptr);
        bodyScaleTweenValue = bodyScaleTweener.CreateTween(bodyScaleBeginValue, bodyScaleEndValue);
    }
    alphaTweener.Reset(tweenDuration, EasingType::LinearEasing,
                       [this](const std::vector<std::any>& parms) { OnCompleteShow(parms); });
    alphaTweenValue = alphaTweener.CreateTween(0.0f, 1.0f);
    showing = true;
}

void UEPopup::Hide(float tweenDuration, bool usingScaleAnim) {
    // A second call during closing is dropped, so the fade is not restarted. The flag falls at
    // once, though the object stays active until the fade ends.
    if (!showing) return;
    if (darkBackground) darkBackground->Hide(tweenDuration);
    if (usingScaleAnim) {
        bodyScaleTweener.Reset(tweenDuration * 0.5f, EasingType::BackEasginIn, nullptr);
        bodyScaleTweenValue = bodyScaleTweener.CreateTween(bodyScaleEndValue, bodyScaleBeginValue);
    }
    alphaTweener.Reset(tweenDuration * 0.5f, EasingType::LinearEasing,
                       [this](const std::vector<std::any>& parms) { OnCompleteHide(parms); });
    alphaTweenValue = alphaTweener.CreateTween(1.0f, 0.0f);
    showing = false;
    initialized = false;
}

void UEPopup::Update() {
    float dt = engine::Time::unscaledDeltaTime();
    if (!bodyScaleTweener.Completed()) {
        bodyScaleTweener.Update(dt);
        if (popBody) popBody->SetLocalScale(bodyScaleTweenValue.Value());
    }
    if (!alphaTweener.Completed()) {
        alphaTweener.Update(dt);
        if (bodyCanvasGroup) bodyCanvasGroup->SetAlpha(alphaTweenValue.Value());
    }
    // Same conditions as a backdrop tap: presses during the first opening or while closing do
    // nothing.
    if (engine::Device::platform() == "Android" && engine::Input::GetKeyDown(engine::KeyCode::Escape) &&
        canBackgroundClose && completeShow && showing) {
        Hide(DEFAULT_TWEEN_DURATION, true);
    }
}

void UEPopup::OnClickClose() {
    // The cancel sound of the close paths is silent, so there is nothing to play here.
    Hide(DEFAULT_TWEEN_DURATION, true);
}

void UEPopup::OnClickDarkBackground() {
    if (canBackgroundClose && completeShow && showing) Hide(DEFAULT_TWEEN_DURATION, true);
}

void UEPopup::OnCompleteShow(const std::vector<std::any>&) { completeShow = true; }

void UEPopup::OnCompleteHide(const std::vector<std::any>&) {
    completeHide = true;
    gameObject()->SetActive(false);
    if (onCompleteHide) {
        DelOnCompleteHide callback = onCompleteHide;  // the callback may replace the slot
        callback();
    }
    engine::Destroy(gameObject());
}

float UEPopup::GetCameraDepthMax() const {
    // Also the result when no camera is left or all lie at -100 or below.
    float depth = -100.0f;
    for (const auto& camera : cameras) {
        if (camera && camera->depth > depth) depth = camera->depth;
    }
    return depth;
}

void UEPopup::SetCameraDepth(float startDepth) {
    for (size_t i = 0; i < cameras.size(); ++i) {
        // A missing camera keeps its slot: from 5, with the second of three gone, the others get 5
        // and 7.
        if (cameras[i]) cameras[i]->depth = startDepth + static_cast<float>(i);
    }
}
