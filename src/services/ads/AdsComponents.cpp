#include "services/ads/AdsComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "player/PlayerHooks.h"
#include "screens/common/CommonPopups.h"
#include "services/ads/AdMediationManager.h"
#include "services/ads/RewardAdGate.h"
#include "services/ads/RewardVideoPop.h"

void RegisterAdsComponents() {
    RegisterCommonPopupComponents();
    ENGINE_LINK_COMPONENT(AdMediationManager);
    ENGINE_LINK_COMPONENT(RewardVideoPop);
    PlayerHooks::Get().showRewardAd = [](RewardVideoType type, std::function<void(bool)> callback) {
        RewardAdGate::ShowRewardAd(type, std::move(callback));
    };
}
