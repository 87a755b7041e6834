#include "services/ads/AdMediationManager.h"

#include "engine/routines/Routine.h"
#include "engine/templates/ComponentRegistry.h"
#include "services/ads/RewardVideoSettings.h"
#include "services/sound/SoundManager.h"

ENGINE_REGISTER_COMPONENT(AdMediationManager);

void AdMediationManager::Awake() {
    SceneSingleton::Awake();
    service_ = std::make_unique<RewardVideoService>(*this);
    if (adUnitIdAndroid.empty()) adUnitIdAndroid = RewardVideoSettings::Configured().adUnitIdAndroid;
}

void AdMediationManager::Start() {
    service_->Initialize([this] { OnInitComplete(); });
}

void AdMediationManager::OnInitComplete() {
    rewardBasedVideo = service_->RewardedVideo();
    if (rewardBasedVideo == nullptr) return;
    rewardBasedVideo->OnAdOpening = [this] { HandleRewardBasedVideoOpened(); };
    rewardBasedVideo->OnUserEarnedReward = [this] { HandleRewardBasedVideoRewarded(); };
    rewardBasedVideo->OnAdClosed = [this] { HandleRewardBasedVideoClosed(); };
    // Loaded, failed to load, started and leaving the application need nothing: a failed load is
    // followed by the next request from a check, a show or a return to the game.
    RequestRewardBasedVideo();
}

void AdMediationManager::OnDestroy() {
    if (rewardBasedVideo != nullptr) {
        rewardBasedVideo->OnAdOpening = nullptr;
        rewardBasedVideo->OnUserEarnedReward = nullptr;
        rewardBasedVideo->OnAdClosed = nullptr;
        rewardBasedVideo = nullptr;
    }
    SceneSingleton::OnDestroy();
}

void AdMediationManager::OnApplicationPause(bool paused) {
    if (!paused && rewardBasedVideo != nullptr) RequestRewardBasedVideo();
}

bool AdMediationManager::CheckRewardBasedVideo() {
    if (rewardBasedVideo != nullptr && rewardBasedVideo->IsLoaded()) return true;
    RequestRewardBasedVideo();
    return false;
}

void AdMediationManager::RequestRewardBasedVideo() {
    if (rewardBasedVideo == nullptr || rewardBasedVideo->IsLoaded()) return;
    AdRequest request;
    request.tagForChildDirectedTreatment = false;
    rewardBasedVideo->LoadAd(request, adUnitIdAndroid);
}

void AdMediationManager::PlayReward(std::function<void(bool)> onCallback) {
    OnRewardShowComplete = std::move(onCallback);
    ShowRewardBasedVideo();
}

void AdMediationManager::ShowRewardBasedVideo() {
    if (rewardBasedVideo == nullptr || !rewardBasedVideo->IsLoaded()) {
        RequestRewardBasedVideo();
        return;
    }
    isRewarded = false;
    rewardBasedVideo->Show();
}

void AdMediationManager::HandleRewardBasedVideoOpened() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PauseBGM();
}

void AdMediationManager::HandleRewardBasedVideoRewarded() { isRewarded = true; }

void AdMediationManager::HandleRewardBasedVideoClosed() {
    if (SoundManager* sound = SoundManager::Instance()) sound->UnPauseBGM();
    // The video plays inside the game, so its close is the return from the full-screen ad: the
    // next video is requested here, as a return from the background would.
    RequestRewardBasedVideo();
    StartRoutine(ReportAfterClose());
}

engine::Routine AdMediationManager::ReportAfterClose() {
    co_await engine::WaitForSeconds(CLOSE_REPORT_DELAY);
    if (OnRewardShowComplete) {
        std::function<void(bool)> callback = OnRewardShowComplete;  // it may start the next video
        callback(isRewarded);
    }
}
