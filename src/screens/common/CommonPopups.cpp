/*
 * Registers the shared UI and ad components first, then links the three popup classes, so that
 * popups can be created from their templates.
 */
#include "screens/common/CommonPopups.h"

#include "engine/templates/ComponentRegistry.h"
#include "screens/common/LoadingPop.h"
#include "screens/common/MessagePop.h"
#include "screens/common/ToastPop.h"
#include "services/ads/AdsComponents.h"
#include "ui/UiComponents.h"

void RegisterCommonPopupComponents() {
    RegisterUiComponents();
    RegisterAdsComponents();
    ENGINE_LINK_COMPONENT(MessagePop);
    ENGINE_LINK_COMPONENT(ToastPop);
    ENGINE_LINK_COMPONENT(LoadingPop);
}
