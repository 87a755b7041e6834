/*
 * Gathers the lobby's pages, rows, list layout and development panel into one call, so that a
 * caller needs a single light header rather than the header of each component.
 */
#include "screens/lobby/LobbyComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "screens/lobby/BarracksHeroItem.h"
#include "screens/lobby/BarracksPage.h"
#include "screens/lobby/BarracksSlotItem.h"
#include "screens/lobby/BarracksSoldierItem.h"
#include "screens/lobby/ChroniclePage.h"
#include "screens/lobby/LevelRewardItem.h"
#include "screens/lobby/LobbyListLayout.h"
#include "screens/lobby/RecordPage.h"
#include "screens/lobby/RecordPageItem.h"
#include "screens/lobby/UpgradePage.h"
#include "screens/lobby/UpgradePageItem.h"
#include "screens/lobby/dev/ChronicleDevPanel.h"

// LobbyListLayout, RecordPage, RecordPageItem and UpgradePage pair their line here with an
// ENGINE_REGISTER_COMPONENT in their own source file; keep the two in step when adding or removing
// one.
void RegisterLobbyPageComponents() {
    ENGINE_LINK_COMPONENT(LobbyListLayout);
    ENGINE_LINK_COMPONENT(BarracksPage);
    ENGINE_LINK_COMPONENT(BarracksSlotItem);
    ENGINE_LINK_COMPONENT(BarracksHeroItem);
    ENGINE_LINK_COMPONENT(BarracksSoldierItem);
    ENGINE_LINK_COMPONENT(ChroniclePage);
    ENGINE_LINK_COMPONENT(ChronicleDevPanel);
    ENGINE_LINK_COMPONENT(LevelRewardItem);
    ENGINE_LINK_COMPONENT(RecordPage);
    ENGINE_LINK_COMPONENT(RecordPageItem);
    ENGINE_LINK_COMPONENT(UpgradePage);
    ENGINE_LINK_COMPONENT(UpgradePageItem);
}
