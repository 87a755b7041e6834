// Registers the lobby pages, their rows and the development panel for templates.
#pragma once

void RegisterLobbyPageComponents();
