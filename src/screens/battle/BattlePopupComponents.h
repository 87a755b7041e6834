// Registers the battle's popups (result, hero, buff, new-soldier, merge-info) and the ads layer
// for templates, and connects them to the battle and the player data through their hooks; call
// once at start and in tests (after the hooks were reset).
#pragma once

void RegisterBattlePopupComponents();
