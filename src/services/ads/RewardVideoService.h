// The game's own advertising service: initialisation that reports completion, and one
// rewarded-video object that loads (after loadSeconds, failing when there is no fill) and shows a
// full-screen video popup (RewardVideoPop). Every notification is delivered inside the frame
// loop; the asynchronous steps are routines of the host behaviour, so they die with it.
//
//   RewardVideoService service(*this);                  // host: the ad manager
//   service.Initialize([&] { video = service.RewardedVideo(); video->LoadAd({}, unitId); });
//
// Remarks: a show without a loaded video reports nothing. After a show the video is used up;
// the next one needs a new load.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/objects/Behaviour.h"

/// An ad request; the game always sends the child-directed-treatment tag as false.
struct AdRequest {
    bool tagForChildDirectedTreatment = false;
};

class RewardedVideoAd {
public:
    using Notification = std::function<void()>;

    // ---- notifications (frame-loop thread)
    Notification OnAdLoaded;
    std::function<void(const std::string& error)> OnAdFailedToLoad;
    Notification OnAdOpening;         // the video popup opened
    Notification OnAdStarted;         // the video started playing
    Notification OnUserEarnedReward;  // the video ran to its end
    Notification OnAdClosed;          // the popup closed (after the reward, or early without it)
    Notification OnAdLeavingApplication;

    explicit RewardedVideoAd(engine::Behaviour& host) : host_(&host) {}

    bool IsLoaded() const { return loaded_; }
    bool IsLoading() const { return loading_; }
    bool IsShowing() const { return showing_; }
    /// Starts a load; ignored while one runs or a video is loaded.
    void LoadAd(const AdRequest& request, const std::string& adUnitId);
    /// Opens the video popup with the loaded video; nothing without one.
    void Show();

    /// Sees, and may replace, the outcome of every load (true: a video came); recording and
    /// replaying a run. Empty to remove.
    static void SetOutcomeTap(std::function<bool(bool filled)> tap);

    // ---- what the service was asked (logs and tests)
    int LoadRequestCount() const { return loadRequestCount_; }
    const std::optional<AdRequest>& LastRequest() const { return lastRequest_; }
    const std::string& LastAdUnitId() const { return lastAdUnitId_; }

private:
    engine::Routine Load();
    static void Notify(const Notification& notification);

    engine::Weak<engine::Behaviour> host_;  // runs the loads; they end with it
    std::shared_ptr<bool> lifetime_ = std::make_shared<bool>(true);  // the popup's reports check it
    bool loaded_ = false;
    bool loading_ = false;
    bool showing_ = false;
    int loadRequestCount_ = 0;
    std::optional<AdRequest> lastRequest_;
    std::string lastAdUnitId_;
};

class RewardVideoService {
public:
    explicit RewardVideoService(engine::Behaviour& host) : host_(&host) {}

    /// Initialises the service; `onInitComplete` runs in the next frame.
    void Initialize(std::function<void()> onInitComplete);
    bool IsInitialized() const { return initialized_; }
    /// The one rewarded-video object; null until initialised. It lives as long as the service.
    RewardedVideoAd* RewardedVideo() { return video_.get(); }

private:
    engine::Routine InitializeAfterAFrame(std::function<void()> onInitComplete);

    engine::Weak<engine::Behaviour> host_;
    bool initialized_ = false;
    std::unique_ptr<RewardedVideoAd> video_;  // made at initialisation
};
