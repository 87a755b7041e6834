/*
 * Checks the connection, then for a loaded video, and falls back to a free grant, reporting the
 * result only through the callback, which may be empty.
 */
#include "screens/common/RewardAdGate.h"

#include <optional>
#include <string>

#include "design/LanguageManager.h"
#include "engine/platform/Device.h"
#include "screens/common/MessagePop.h"
#include "screens/common/ToastPop.h"
#include "services/ads/AdMediationManager.h"
#include "services/analytics/AnalyticsManager.h"

void RewardAdGate::ShowRewardAd(RewardVideoType type, std::function<void(bool)> callback) {
    if (engine::Device::internetReachability() == engine::NetworkReachability::NotReachable) {
        const LanguageManager* language = LanguageManager::Instance();
        // With no button texts the message closes on a backdrop tap. The refusal below does not
        // wait for that.
        MessagePop::ShowPop(language != nullptr ? language->GetText(LanguageID::MSG_CHECK_NETWORK) : std::string(),
                            std::nullopt, nullptr);
        if (callback) callback(false);
        return;
    }
    AdMediationManager* ads = AdMediationManager::Instance();
    if (ads != nullptr && ads->CheckRewardBasedVideo()) {
        // The callback is moved into the handler and is no longer usable here, so this branch must
        // return before the fallback call at the end.
        ads->PlayReward([type, callback = std::move(callback)](bool rewarded) {
            if (!rewarded) {
                ToastPop::ShowPop(MSG_NOT_WATCHED, ToastPop::Duration::NORMAL);
                return;
            }
            if (callback) callback(true);
            // Logged after the reward and only for a video watched to its end; the free grant is
            // not counted as a watch.
            if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->LogAdWatchEvent(type);
        });
        return;
    }
    // No video loaded (a load has just been asked for): the player is not made to pay for our
    // missing fill, the reward comes without the video.
    ToastPop::ShowPop(MSG_NO_AD, ToastPop::Duration::NORMAL);
    if (callback) callback(true);
}
