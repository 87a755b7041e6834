// Wires the server client's and the player data's popups to the common popups of the screens
// layer: the loading indicator and the message dialog. Safe to call again (after a restart or a
// test's reset); hooks another part has filled are left as they are.
#pragma once

void InstallMainScreenHooks();
