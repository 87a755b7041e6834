/*
 * Fades the backdrop on its own tween, started by Show or Hide and advanced by Update.
 * SetTouchable runs from the tween's completion callback, so touch blocking changes after the
 * fade, not during it.
 */
#include "ui/UEPopupBackground.h"

#include "engine/objects/GameObject.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/time/Time.h"

ENGINE_REGISTER_COMPONENT(UEPopupBackground);

void UEPopupBackground::Show(float tweenDuration) {
    canvasGroup = GetComponent<engine::CanvasGroup>();
    if (canvasGroup) canvasGroup->SetAlpha(0.0f);
    gameObject()->SetActive(true);
    // Half the popup's time: for 0.2 the backdrop blocks touches after about 0.1 seconds, while
    // the body is still opening.
    alphaTweener.Reset(tweenDuration * 0.5f, EasingType::LinearEasing,
                       [this](const std::vector<std::any>&) { SetTouchable(true); });
    alphaTweenValue = alphaTweener.CreateTween(0.0f, alphaValue);
}

void UEPopupBackground::Hide(float tweenDuration) {
    alphaTweener.Reset(tweenDuration * 0.5f, EasingType::LinearEasing,
                       [this](const std::vector<std::any>&) { SetTouchable(false); });
    alphaTweenValue = alphaTweener.CreateTween(alphaValue, 0.0f);
}

void UEPopupBackground::Update() {
    if (alphaTweener.Completed()) return;
    alphaTweener.Update(engine::Time::unscaledDeltaTime());
    if (canvasGroup) canvasGroup->SetAlpha(alphaTweenValue.Value());
}

void UEPopupBackground::SetTouchable(bool touchable) {
    // Without an opacity group there is neither fade nor blocking.
    if (!canvasGroup) return;
    canvasGroup->blocksRaycasts = touchable;
    canvasGroup->interactable = touchable;
}
