/*
 * Runs the toast as one coroutine that grows, waits, folds and finishes. The base Show is not
 * used, so Play itself reports the shown and hidden states.
 */
#include "screens/common/ToastPop.h"

#include <algorithm>

#include "engine/templates/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "ui/LocalizedText.h"

ENGINE_REGISTER_COMPONENT(ToastPop);

ToastPop* ToastPop::ShowPop(std::string msg, Duration duration) {
    auto* pop = GetInstantiateComponent<ToastPop>("UI/Popups/ToastPop");
    if (pop != nullptr) pop->Show(std::move(msg), duration);
    return pop;
}

void ToastPop::Show(std::string msg, Duration duration) {
    if (msgText) SetLocalizedText(*msgText, std::move(msg));
    routine_ = StartRoutine(Play(duration));
}

void ToastPop::OnClickSkip() {
    if (!canClose || completeHide) return;
    // The routine is stopped first; left running, it would reach its own OnCompleteHide and finish
    // the toast a second time.
    StopRoutine(routine_);
    OnCompleteHide();
}

engine::Routine ToastPop::ScaleBody(float fromY, float toY) {
    float t = 0.0f;
    if (popBody) popBody->SetLocalScale({1, fromY, 1});
    while (t < GROW_DURATION) {
        co_await engine::NextFrame();
        t += engine::Time::unscaledDeltaTime();
        // Clamped so a long frame cannot overshoot: t = 0.23 gives 1.15, cut to 1, and the scale
        // ends exactly at toY.
        float k = std::min(t / GROW_DURATION, 1.0f);
        if (popBody) popBody->SetLocalScale({1, fromY + (toY - fromY) * k, 1});
    }
}

engine::Routine ToastPop::Play(Duration duration) {
    co_await ScaleBody(0.0f, 1.0f);
    OnCompleteShow();
    canClose = true;
    co_await engine::WaitForSecondsRealtime(StayTime(duration));
    co_await ScaleBody(1.0f, 0.0f);
    OnCompleteHide();
}
