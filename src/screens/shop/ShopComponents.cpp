/*
 * Links the shop page and its coin and jewel rows, after registering the lobby popups that they
 * show.
 */
#include "screens/shop/ShopComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "screens/popups/LobbyPopupComponents.h"
#include "screens/shop/ShopCoinItem.h"
#include "screens/shop/ShopJewelItem.h"
#include "screens/shop/ShopPage.h"

void RegisterShopComponents() {
    RegisterLobbyPopupComponents();
    ENGINE_LINK_COMPONENT(ShopPage);
    ENGINE_LINK_COMPONENT(ShopCoinItem);
    ENGINE_LINK_COMPONENT(ShopJewelItem);
}
