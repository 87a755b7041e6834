/*
 * Gathers the HUD's components into one registration call, so that start-up code needs to know a
 * single function instead of each widget.
 */
#include "screens/hud/HudComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "screens/hud/BossUI.h"
#include "screens/hud/CoinGetUI.h"
#include "screens/hud/CutSceneUI.h"
#include "screens/hud/GameUI.h"
#include "screens/hud/HeroUI.h"
#include "screens/hud/KIteUI.h"
#include "screens/hud/KitePop.h"
#include "screens/hud/SkillUI.h"
#include "screens/hud/SoldierUI.h"
#include "screens/hud/StageLevelItem.h"
#include "screens/hud/StageLevelUI.h"
#include "screens/hud/StarUI.h"
#include "screens/hud/StateUI.h"

// A component added to the HUD follows the same pattern: its header is included above and it gets
// one line here, beside the ENGINE_REGISTER_COMPONENT in its own source file.
void RegisterHudComponents() {
    ENGINE_LINK_COMPONENT(GameUI);
    ENGINE_LINK_COMPONENT(StateUI);
    ENGINE_LINK_COMPONENT(StageLevelUI);
    ENGINE_LINK_COMPONENT(StageLevelItem);
    ENGINE_LINK_COMPONENT(SkillUI);
    ENGINE_LINK_COMPONENT(KIteUI);
    ENGINE_LINK_COMPONENT(KitePop);
    ENGINE_LINK_COMPONENT(SoldierUI);
    ENGINE_LINK_COMPONENT(HeroUI);
    ENGINE_LINK_COMPONENT(BossUI);
    ENGINE_LINK_COMPONENT(CoinGetUI);
    ENGINE_LINK_COMPONENT(CutSceneUI);
    ENGINE_LINK_COMPONENT(StarUI);
}
