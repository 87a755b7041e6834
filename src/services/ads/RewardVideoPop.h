// The full-screen "video" of the game's own rewarded-video service: it plays for a set number of
// real seconds with a countdown and a progress bar, earns the reward when it runs to the end and
// closes by itself, or closes early (no reward) by its close button. Like a full-screen ad on a
// phone it holds the game's time while it plays and gives it back when it closes. Opened only by
// RewardedVideoAd::Show.
#pragma once

#include <functional>
#include <memory>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UEPopup.h"

class RewardVideoPop : public UEPopup {
public:
    struct Events {
        std::function<void()> onStarted;   // the first frame of the video
        std::function<void()> onRewarded;  // the video ran to its end
        std::function<void()> onClosed;    // the popup has closed (exactly once)
    };

    // ---- layout
    engine::Weak<engine::Text> countdownText;     // whole seconds left
    engine::Weak<engine::Image> progressImage;    // filled by the part played
    engine::Weak<engine::RectTransform> playhead;  // slides along the progress bar
    engine::Weak<engine::Image> videoImage;       // the "picture", its colour drifts while playing
    engine::Weak<engine::GameObject> closeBtn;

    float playSeconds = 5.0f;  // real seconds to the reward
    float accTime = 0.0f;      // real seconds played

    /// Creates "UI/Popups/RewardVideoPop" and starts playing. `events` run only while `owner` lives.
    static RewardVideoPop* ShowPop(float seconds, Events events, std::weak_ptr<bool> owner);

    using UEPopup::Show;
    void Show(float seconds, Events events, std::weak_ptr<bool> owner);
    /// Closes early: no reward.
    void OnClickClose() override;
    void OnCompleteHide(const std::vector<std::any>& onCompleteParms = {}) override;

    bool Playing() const { return playing_; }
    bool Rewarded() const { return rewarded_; }

    template <class V>
    void Reflect(V& v) {
        UEPopup::Reflect(v);
        v.Field("countdownText", countdownText);
        v.Field("progressImage", progressImage);
        v.Field("playhead", playhead);
        v.Field("videoImage", videoImage);
        v.Field("closeBtn", closeBtn);
        v.Method("OnClickClose", [this] { OnClickClose(); });
    }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void ShowProgress();
    void Report(const std::function<void()>& event) const;
    void FinishOnce();

    Events events_;
    std::weak_ptr<bool> owner_;
    bool playing_ = false;
    bool started_ = false;
    bool rewarded_ = false;
    bool finished_ = false;           // time given back and the close reported
    float heldTimeScale_ = 1.0f;      // the game's time scale before the video
    int shownSeconds_ = -1;           // countdown value on screen; -1 = none yet
};
