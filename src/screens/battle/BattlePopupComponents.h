// Registers the battle's popups (result, hero, buff, new-soldier, merge-info) and the ads layer
// for templates; the battle and the player data reach them through hooks the client wires
// (src/app/GameWiring.cpp). Call once at start and in tests.
#pragma once

void RegisterBattlePopupComponents();
