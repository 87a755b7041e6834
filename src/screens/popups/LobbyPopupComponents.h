// Registers the rewards popup and the lobby's small popups (settings, nickname, ranking,
// attendance, mission notice) for templates, with the common popups they use.
#pragma once

void RegisterLobbyPopupComponents();
