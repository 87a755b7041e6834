/*
 * Runs a timed video popup: Show stops the game's time, and Update counts real time until the play
 * length is reached. Running out and the close button both clear playing_ and start the hide, and
 * OnCompleteHide then goes through FinishOnce, which restores the time scale and reports the
 * close. OnDestroy takes the same path, so a popup destroyed midway still does both.
 */
#include "services/ads/RewardVideoPop.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/templates/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "ui/LocalizedText.h"

ENGINE_REGISTER_COMPONENT(RewardVideoPop);

namespace {
constexpr float FADE_SECONDS = 0.2f;
}

RewardVideoPop* RewardVideoPop::ShowPop(float seconds, Events events, std::weak_ptr<bool> owner) {
    auto* pop = GetInstantiateComponent<RewardVideoPop>("UI/Popups/RewardVideoPop");
    if (pop != nullptr) pop->Show(seconds, std::move(events), std::move(owner));
    return pop;
}

void RewardVideoPop::Show(float seconds, Events events, std::weak_ptr<bool> owner) {
    UEPopup::Show(FADE_SECONDS, false);
    events_ = std::move(events);
    owner_ = std::move(owner);
    playSeconds = std::max(0.0f, seconds);
    accTime = 0.0f;
    playing_ = true;
    // Saved before the scale is set to zero; read afterwards it would be 0, and closing would
    // leave the game frozen.
    heldTimeScale_ = engine::Time::timeScale();
    engine::Time::SetTimeScale(0.0f);
    ShowProgress();
}

void RewardVideoPop::Report(const std::function<void()>& event) const {
    // The callbacks may point into their owner, so none runs once it has expired.
    if (event && !owner_.expired()) event();
}

void RewardVideoPop::Update() {
    UEPopup::Update();
    if (!playing_) return;
    if (!started_) {
        started_ = true;
        Report(events_.onStarted);
    }
    // A scaled delta would stay at 0 here and the video would never end.
    accTime += engine::Time::unscaledDeltaTime();
    ShowProgress();
    if (accTime < playSeconds) return;
    playing_ = false;
    rewarded_ = true;
    Report(events_.onRewarded);
    Hide(FADE_SECONDS, false);
}

void RewardVideoPop::ShowProgress() {
    // A play length of 0 counts as fully played, which avoids dividing by zero.
    const float part = playSeconds > 0 ? std::min(accTime / playSeconds, 1.0f) : 1.0f;
    if (progressImage) progressImage->SetFillAmount(part);
    if (playhead) playhead->SetAnchorMin({part, playhead->anchorMin().y});
    if (playhead) playhead->SetAnchorMax({part, playhead->anchorMax().y});
    if (videoImage) {
        // A slow drift through warm and cool tones stands in for the picture of a video.
        const float t = accTime * 0.8f;
        videoImage->SetColor({0.35f + 0.25f * std::sin(t), 0.30f + 0.20f * std::sin(t + 2.1f),
                              0.45f + 0.25f * std::sin(t + 4.2f), 1.0f});
    }
    // Rounds up: with 4.7 s left it shows 5, and 0 appears only at the end.
    const int left = static_cast<int>(std::ceil(std::max(0.0f, playSeconds - accTime)));
    if (countdownText && left != shownSeconds_) {
        shownSeconds_ = left;
        SetLocalizedText(*countdownText, std::to_string(left));
    }
}

void RewardVideoPop::OnClickClose() {
    if (!playing_) return;  // already ending
    playing_ = false;
    UEPopup::OnClickClose();
}

void RewardVideoPop::FinishOnce() {
    // OnDestroy can follow a normal close; without this check it would restore an outdated time
    // scale.
    if (finished_) return;
    finished_ = true;
    playing_ = false;
    engine::Time::SetTimeScale(heldTimeScale_);
    Report(events_.onClosed);
}

void RewardVideoPop::OnCompleteHide(const std::vector<std::any>& onCompleteParms) {
    FinishOnce();
    UEPopup::OnCompleteHide(onCompleteParms);
}

void RewardVideoPop::OnDestroy() {
    // Destroyed without closing (a scene load): the game's time and the service still need the close.
    FinishOnce();
    UEPopup::OnDestroy();
}
