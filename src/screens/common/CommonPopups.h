// Registers the message, toast and loading popups for templates; call once at start and in tests.
#pragma once

void RegisterCommonPopupComponents();
