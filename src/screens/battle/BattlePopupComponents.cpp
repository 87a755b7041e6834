#include "screens/battle/BattlePopupComponents.h"

#include "battle/BattleHooks.h"
#include "engine/templates/ComponentRegistry.h"
#include "player/DataManager.h"
#include "player/PlayerHooks.h"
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
#include "screens/common/MessagePop.h"

namespace {

/// A popup that cannot open must not leave the battle waiting for its close.
template <class Pop>
void CloseThen(Pop* pop, const BattleHooks::Action& onCompleteHide) {
    if (pop != nullptr) {
        pop->SetOnCompleteHide(onCompleteHide);
    } else if (onCompleteHide) {
        onCompleteHide();
    }
}

std::optional<std::string> Button(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

void ConnectBattle() {
    BattleHooks& hooks = BattleHooks::Get();
    hooks.showVictoryPop = [](RewardType type, int64_t amount, BattleHooks::Action onCompleteHide) {
        CloseThen(VictoryPop::ShowPop(type, amount), onCompleteHide);
    };
    hooks.showDefeatPop = [](bool showAdContinue, bool showJewelContinue) {
        DefeatPop::ShowPop(showAdContinue, showJewelContinue);
    };
    hooks.showLevelClearPop = [](int64_t amount) { LevelClearPop::ShowPop(amount); };
    hooks.showMergeInfoPop = [](BattleHooks::Action onCompleteHide) {
        CloseThen(MergeInfoPop::ShowPop(), onCompleteHide);
    };
    hooks.showNewSoldierPop = [](int soMaxLv) { NewSoldierPop::ShowPop(soMaxLv); };
    hooks.showHeroPop = [](int heroId) {
        DataManager* dm = DataManager::Instance();
        if (const HeroData* hero = dm != nullptr ? dm->GetHero(heroId) : nullptr) HeroPop::ShowPop(*hero);
    };
}

void ConnectPlayerData() {
    PlayerHooks& hooks = PlayerHooks::Get();
    hooks.showHeroSelect = [](PlayerHooks::Action onClosed) {
        if (HeroSelectPop* pop = HeroSelectPop::ShowPop()) {
            pop->SetOnCompleteHide(std::move(onClosed));
        } else if (onClosed) {
            onClosed();
        }
    };
    hooks.showNewHero = [](int heroId, bool isNew) { NewHeroPop::ShowPop(heroId, isNew); };
    // The hero popup's refusals come through this hook; another screen layer may have set it first.
    if (!hooks.showMessage) {
        hooks.showMessage = [](const PlayerMessage& message) {
            MessagePop::ShowPop(message.text, Button(message.leftText), message.onLeft, Button(message.rightText),
                                message.onRight);
        };
    }
}

}  // namespace

void RegisterBattlePopupComponents() {
    RegisterCommonPopupComponents();
    ENGINE_LINK_COMPONENT(VictoryPop);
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
    ConnectBattle();
    ConnectPlayerData();
}
