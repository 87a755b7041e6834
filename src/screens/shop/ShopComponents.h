// Registers the shop page and its product rows for templates, with the lobby popups it shows
// (the rewards of a purchase). The popups never reach the shop: they open it through
// PlayerHooks::showShop.
#pragma once

void RegisterShopComponents();
