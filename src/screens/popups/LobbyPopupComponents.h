// Registers the rewards popup, the shop page and the lobby's small popups for templates, and
// fills the player-data hooks through which the day change opens the rewards and attendance
// popups. Call once at start and in tests (after PlayerHooks::Reset, call it again).
#pragma once

void RegisterLobbyPopupComponents();
