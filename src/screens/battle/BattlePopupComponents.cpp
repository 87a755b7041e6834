/*
 * Names the battle's popup components to the engine's component registry in one call, with the
 * common popups registered first through their own function. It keeps no state.
 */
#include "screens/battle/BattlePopupComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "screens/battle/DefeatPop.h"
#include "screens/battle/HeroModelView.h"
#include "screens/battle/HeroPop.h"
#include "screens/battle/HeroSelectPop.h"
#include "screens/battle/HeroSelectPopItem.h"
#include "screens/battle/LevelClearPop.h"
#include "screens/battle/MergeInfoPop.h"
#include "screens/battle/NewHeroPop.h"
#include "screens/battle/NewSoldierPop.h"
#include "screens/battle/SkillPop.h"
#include "screens/battle/VictoryPop.h"
#include "screens/common/CommonPopups.h"

void RegisterBattlePopupComponents() {
    RegisterCommonPopupComponents();
    ENGINE_LINK_COMPONENT(VictoryPop);
    // DefeatPop also has ENGINE_REGISTER_COMPONENT in its own source, and ShowPop instantiates it
    // from a template path, so the entry here belongs together with that registration.
    ENGINE_LINK_COMPONENT(DefeatPop);
    ENGINE_LINK_COMPONENT(LevelClearPop);
    ENGINE_LINK_COMPONENT(HeroModelView);
    ENGINE_LINK_COMPONENT(HeroPop);
    ENGINE_LINK_COMPONENT(HeroSelectPop);
    ENGINE_LINK_COMPONENT(HeroSelectPopItem);
    ENGINE_LINK_COMPONENT(NewHeroPop);
    ENGINE_LINK_COMPONENT(SkillPop);
    ENGINE_LINK_COMPONENT(NewSoldierPop);
    ENGINE_LINK_COMPONENT(MergeInfoPop);
}
