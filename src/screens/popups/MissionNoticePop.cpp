/*
 * Runs the banner from a single coroutine: Show sets the text, parks the banner at hidePosition
 * and starts Play, which slides it in, waits, slides it out and ends with OnCompleteHide. Slides
 * and wait count real time, so a time scale of 0 doesn't hold them.
 */
#include "screens/popups/MissionNoticePop.h"

#include "engine/templates/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "ui/LocalizedText.h"

ENGINE_REGISTER_COMPONENT(MissionNoticePop);

MissionNoticePop* MissionNoticePop::ShowPop(std::string msg) {
    auto* pop = GetInstantiateComponent<MissionNoticePop>("UI/Popups/MissionNoticePop");
    if (pop != nullptr) pop->Show(std::move(msg));
    return pop;
}

void MissionNoticePop::Show(std::string msg) {
    if (msgText) SetLocalizedText(*msgText, std::move(msg));
    if (messageRect) messageRect->SetAnchoredPosition(hidePosition);
    StartRoutine(Play());
}

engine::Routine MissionNoticePop::Play() {
    co_await Slide(hidePosition, showPosition);
    canClose = true;
    OnCompleteShow();
    co_await engine::WaitForSecondsRealtime(STAY_SECONDS);
    co_await Slide(showPosition, hidePosition);
    OnCompleteHide();
}

engine::Routine MissionNoticePop::Slide(engine::Vector2 from, engine::Vector2 to) {
    float t = 0;
    while (t < SLIDE_SECONDS) {
        co_await engine::NextFrame();
        // The cap makes the last k exactly 1, so the banner lands on `to`: 0.49 + 0.03 becomes
        // 0.5, not 0.52.
        t = std::min(SLIDE_SECONDS, t + engine::Time::unscaledDeltaTime());
        const float k = t / SLIDE_SECONDS;
        if (messageRect) messageRect->SetAnchoredPosition(from + (to - from) * k);
    }
}
