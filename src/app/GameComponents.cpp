/*
 * Gathers the component registration of the engine and of the game's modules into one call,
 * running each module's own register function in turn. RunClient makes that call once the engine
 * is built and before it loads the Splash scene.
 */
#include "app/GameComponents.h"

#include "battle/BattleComponents.h"
#include "core/CoreComponents.h"
#include "design/DesignComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"
#include "net/NetComponents.h"
#include "player/PlayerComponents.h"
#include "screens/battle/BattlePopupComponents.h"
#include "screens/common/CommonPopups.h"
#include "screens/hud/HudComponents.h"
#include "screens/lobby/LobbyComponents.h"
#include "screens/main/MainComponents.h"
#include "screens/popups/LobbyPopupComponents.h"
#include "screens/shop/ShopComponents.h"
#include "services/analytics/AnalyticsComponents.h"
#include "services/notifications/NotificationComponents.h"
#include "services/sound/SoundComponents.h"

// The list is kept by hand: nothing here finds modules by itself, so a new one needs its include
// above and its call in this body.
void RegisterGameComponents() {
    engine::RegisterEngineUiComponents();
    engine::RegisterEngineRenderComponents();
    RegisterCoreComponents();
    RegisterDesignComponents();
    RegisterPlayerComponents();
    RegisterBattleComponents();
    RegisterSoundComponents();
    RegisterNetComponents();
    RegisterAnalyticsComponents();
    RegisterNotificationComponents();
    RegisterCommonPopupComponents();
    RegisterHudComponents();
    RegisterMainScreenComponents();
    RegisterLobbyPopupComponents();
    RegisterShopComponents();
    RegisterLobbyPageComponents();
    RegisterBattlePopupComponents();
}
