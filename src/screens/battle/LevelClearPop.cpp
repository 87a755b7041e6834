/*
 * Plays a self-closing coin notice. Show fills the text, folds the body and starts Play, which
 * unfolds, waits and folds in sequence, reporting each end through OnCompleteShow and
 * OnCompleteHide itself.
 */
#include "screens/battle/LevelClearPop.h"

#include <algorithm>

#include "base/Format.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "ui/LocalizedText.h"

ENGINE_REGISTER_COMPONENT(LevelClearPop);

LevelClearPop* LevelClearPop::ShowPop(int64_t reward) {
    auto* pop = GetInstantiateComponent<LevelClearPop>("UI/Popups/LevelClearPop");
    if (pop != nullptr) pop->Show(reward);
    return pop;
}

void LevelClearPop::Show(int64_t reward) {
    if (coinRewardText) SetLocalizedText(*coinRewardText, base::FormatN0(reward));
    // Folded before the routine starts, so the body does not appear at full size first.
    if (popBody) popBody->SetLocalScale(hideScale);
    StartRoutine(Play());
}

engine::Routine LevelClearPop::Play() {
    co_await ScaleBody(hideScale, showScale, SCALE_SECONDS);
    OnCompleteShow();
    co_await engine::WaitForSecondsRealtime(STAY_SECONDS);
    co_await ScaleBody(showScale, hideScale, SCALE_SECONDS);
    OnCompleteHide();
}

engine::Routine LevelClearPop::ScaleBody(engine::Vector3 from, engine::Vector3 to, float duration) {
    float elapsed = 0.0f;
    do {
        // The clamp makes the last step land exactly on `to`: with 0.2 s and frames of 0.15 s, k
        // goes 0.75, then 1. A zero duration still runs one pass, with k set to 1 instead of
        // dividing by zero.
        elapsed = std::min(elapsed + engine::Time::unscaledDeltaTime(), duration);
        const float k = duration > 0 ? elapsed / duration : 1.0f;
        if (popBody) popBody->SetLocalScale(from + (to - from) * k);
        co_await engine::WaitForEndOfFrame();
    } while (elapsed < duration);
}
