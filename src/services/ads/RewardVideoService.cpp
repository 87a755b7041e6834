/*
 * Plays the part of a rewarded-ad service with routines run on a host behaviour. Initialize
 * creates the one video object a frame later. LoadAd waits the configured time and then sets
 * loaded_; Show uses up that flag to open the popup, whose events return as this object's
 * notifications.
 */
#include "services/ads/RewardVideoService.h"

#include "base/Debug.h"
#include "engine/routines/Routine.h"
#include "services/ads/RewardVideoPop.h"
#include "services/ads/RewardVideoSettings.h"

namespace {
std::function<bool(bool)>& OutcomeTap() {
    static std::function<bool(bool)> tap;
    return tap;
}
}  // namespace

void RewardedVideoAd::SetOutcomeTap(std::function<bool(bool filled)> tap) { OutcomeTap() = std::move(tap); }

void RewardedVideoAd::Notify(const Notification& notification) {
    if (notification) notification();
}

void RewardedVideoAd::LoadAd(const AdRequest& request, const std::string& adUnitId) {
    // Counted and recorded ahead of the checks, so requests that are then ignored or dropped show
    // up too.
    ++loadRequestCount_;
    lastRequest_ = request;
    lastAdUnitId_ = adUnitId;
    if (loading_ || loaded_) return;
    if (!host_) {
        Debug::LogError("RewardedVideoAd: the service's host is gone; the load is dropped");
        return;
    }
    loading_ = true;
    host_->StartRoutine(Load());
}

engine::Routine RewardedVideoAd::Load() {
    co_await engine::WaitForSecondsRealtime(RewardVideoSettings::Configured().loadSeconds);
    // Cleared before the failure handler runs, so a LoadAd made from it is not ignored as still
    // loading.
    loading_ = false;
    bool filled = RewardVideoSettings::Configured().hasFill;
    // The tap gets the configured outcome, and its answer replaces it.
    if (OutcomeTap()) filled = OutcomeTap()(filled);
    if (!filled) {
        if (OnAdFailedToLoad) OnAdFailedToLoad("no fill");
        co_return;
    }
    loaded_ = true;
    Notify(OnAdLoaded);
}

void RewardedVideoAd::Show() {
    if (!loaded_ || showing_) return;
    RewardVideoPop::Events events;
    events.onStarted = [this] { Notify(OnAdStarted); };
    events.onRewarded = [this] { Notify(OnUserEarnedReward); };
    events.onClosed = [this] {
        // Lowered before the notification, so a close handler can already show another loaded
        // video.
        showing_ = false;
        Notify(OnAdClosed);
    };
    // The popup reports through the video only while the video exists.
    RewardVideoPop* pop = RewardVideoPop::ShowPop(RewardVideoSettings::Configured().videoSeconds, std::move(events),
                                                  lifetime_);
    if (pop == nullptr) return;  // logged by the popup base; the video stays loaded for the next try
    // Both flags change before OnAdOpening is sent, so a handler that requests the next video
    // there is not refused because this one still counts as loaded.
    loaded_ = false;
    showing_ = true;
    Notify(OnAdOpening);
}

void RewardVideoService::Initialize(std::function<void()> onInitComplete) {
    if (!host_) {
        Debug::LogError("RewardVideoService: no host to initialise on");
        return;
    }
    host_->StartRoutine(InitializeAfterAFrame(std::move(onInitComplete)));
}

engine::Routine RewardVideoService::InitializeAfterAFrame(std::function<void()> onInitComplete) {
    co_await engine::NextFrame();
    // A repeated Initialize keeps the existing object, so pointers already handed out by
    // RewardedVideo stay valid.
    if (!video_ && host_) video_ = std::make_unique<RewardedVideoAd>(*host_);
    initialized_ = true;
    if (onInitComplete) onInitComplete();
}
