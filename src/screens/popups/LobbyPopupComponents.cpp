#include "screens/popups/LobbyPopupComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "player/PlayerHooks.h"
#include "screens/common/CommonPopups.h"
#include "screens/popups/RewardsPop.h"
#include "screens/shop/ShopCoinItem.h"
#include "screens/shop/ShopJewelItem.h"
#include "screens/shop/ShopPage.h"

void RegisterLobbyPopupComponents() {
    RegisterCommonPopupComponents();
    ENGINE_LINK_COMPONENT(RewardsPop);
    ENGINE_LINK_COMPONENT(RewardsPopItem);
    ENGINE_LINK_COMPONENT(RewardsPopHeroItem);
    ENGINE_LINK_COMPONENT(RewardsPopHeroCardItem);
    ENGINE_LINK_COMPONENT(RewardsPopSoldierItem);
    ENGINE_LINK_COMPONENT(ShopPage);
    ENGINE_LINK_COMPONENT(ShopCoinItem);
    ENGINE_LINK_COMPONENT(ShopJewelItem);

    PlayerHooks& hooks = PlayerHooks::Get();
    hooks.showRewards = [](const std::string& title, const std::vector<RewardData>& rewards, PlayerHooks::Action onClosed) {
        RewardsPop* pop = RewardsPop::ShowPop(title, rewards);
        if (pop == nullptr) {
            if (onClosed) onClosed();  // the chain after it (the attendance popup) still runs
            return;
        }
        pop->SetOnCompleteHide(std::move(onClosed));
    };
}
