// Registers the main screen's component types for templates and wires its popups; call once at start.
#pragma once

void RegisterMainScreenComponents();
