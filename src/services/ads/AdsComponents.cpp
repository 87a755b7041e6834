/*
 * Links the ad manager and the video popup as components, after registering the UI components.
 */
#include "services/ads/AdsComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "services/ads/AdMediationManager.h"
#include "services/ads/RewardVideoPop.h"
#include "ui/UiComponents.h"

void RegisterAdsComponents() {
    RegisterUiComponents();
    ENGINE_LINK_COMPONENT(AdMediationManager);
    ENGINE_LINK_COMPONENT(RewardVideoPop);
}
