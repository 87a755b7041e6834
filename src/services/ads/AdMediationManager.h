// The persistent manager over the game's rewarded-video service: initialises it, keeps one
// rewarded video loaded when it can, shows it and reports whether the player earned the reward.
// Only rewarded videos are used: interstitials and banners are never requested or shown.
//
//   if (auto* ads = AdMediationManager::Instance(); ads && ads->CheckRewardBasedVideo())
//       ads->PlayReward([](bool rewarded) { ... });
//
// Remarks: the completion runs 0.1 s of game time after the video closed, so a reward reported
// just after the close still counts. It stays stored after it ran; a second PlayReward before the
// first video closes replaces it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/Enum.h"
#include "core/SceneSingleton.h"
#include "services/ads/RewardVideoService.h"

BASE_ENUM(ADType, int32_t, Rewarded = 0, Interstitial = 1, Banner = 2)

class AdMediationManager : public SceneSingleton<AdMediationManager> {
public:
    static constexpr std::string_view TypeName = "AdMediationManager";
    static constexpr float CLOSE_REPORT_DELAY = 0.1f;  // game seconds from the close to the completion

    std::string adUnitIdAndroid;                       // the rewarded-video unit (a setting)
    std::function<void(bool)> OnRewardShowComplete;    // completion of the video being shown
    bool isRewarded = false;                           // the shown video earned its reward

    /// True when a video is loaded; otherwise requests one and answers false.
    bool CheckRewardBasedVideo();
    /// Stores `onCallback` and shows the loaded video; without one, requests a load and never calls back.
    void PlayReward(std::function<void(bool)> onCallback);
    /// Loads a video unless one is loaded or the service has not initialised yet.
    void RequestRewardBasedVideo();
    /// The interstitial request is empty on purpose: the game shows no interstitials.
    void RequestInterstitial() {}

    /// The service's rewarded-video object; null until the service has initialised. Transient.
    RewardedVideoAd* RewardBasedVideo() const { return rewardBasedVideo; }
    RewardVideoService& Service() { return *service_; }

    template <class V>
    void Reflect(V& v) {
        v.Field("adUnitIdAndroid", adUnitIdAndroid);
    }

protected:
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    /// Stops listening: a video closing after the manager is gone reports to nobody.
    void OnDestroy() override;

private:
    void OnInitComplete();
    void ShowRewardBasedVideo();
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoRewarded();
    void HandleRewardBasedVideoClosed();
    engine::Routine ReportAfterClose();

    std::unique_ptr<RewardVideoService> service_;  // made at Awake, lives with the manager
    RewardedVideoAd* rewardBasedVideo = nullptr;   // the service's object once initialised (owned by it)
};
