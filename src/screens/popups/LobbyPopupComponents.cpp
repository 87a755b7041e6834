/*
 * Links the component classes of the lobby popups, together with the rows and cards those popups
 * fill, once the common popups have been registered.
 */
#include "screens/popups/LobbyPopupComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "screens/common/CommonPopups.h"
#include "screens/popups/EventLoginPop.h"
#include "screens/popups/MissionNoticePop.h"
#include "screens/popups/NameChangePop.h"
#include "screens/popups/RankingPop.h"
#include "screens/popups/RewardsPop.h"
#include "screens/popups/SettingPop.h"

// RankingPopItem and EventLoginPopItem, for example, have an ENGINE_REGISTER_COMPONENT in their
// own source file and are named here as well, so a new row or card class belongs in this list next
// to its popup.
void RegisterLobbyPopupComponents() {
    RegisterCommonPopupComponents();
    ENGINE_LINK_COMPONENT(RewardsPop);
    ENGINE_LINK_COMPONENT(RewardsPopItem);
    ENGINE_LINK_COMPONENT(RewardsPopHeroItem);
    ENGINE_LINK_COMPONENT(RewardsPopHeroCardItem);
    ENGINE_LINK_COMPONENT(RewardsPopSoldierItem);
    ENGINE_LINK_COMPONENT(SettingPop);
    ENGINE_LINK_COMPONENT(NameChangePop);
    ENGINE_LINK_COMPONENT(RankingPop);
    ENGINE_LINK_COMPONENT(RankingPopItem);
    ENGINE_LINK_COMPONENT(EventLoginPop);
    ENGINE_LINK_COMPONENT(EventLoginPopItem);
    ENGINE_LINK_COMPONENT(MissionNoticePop);
}
