#include "screens/common/CommonPopups.h"

#include "engine/templates/ComponentRegistry.h"
#include "player/PlayerHooks.h"
#include "screens/common/RewardAdGate.h"
#include "services/ads/AdsComponents.h"
#include "ui/UiComponents.h"

void RegisterCommonPopupComponents() {
    RegisterUiComponents();
    RegisterAdsComponents();
    ENGINE_LINK_COMPONENT(MessagePop);
    ENGINE_LINK_COMPONENT(ToastPop);
    ENGINE_LINK_COMPONENT(LoadingPop);
    // Every rewarded video goes through the gate, which tells the player about a missing network
    // or video with these popups.
    PlayerHooks::Get().showRewardAd = [](RewardVideoType type, std::function<void(bool)> callback) {
        RewardAdGate::ShowRewardAd(type, std::move(callback));
    };
}
