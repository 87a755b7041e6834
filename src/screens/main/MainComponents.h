// Registers the main screen's component types for templates; call once at start.
#pragma once

void RegisterMainScreenComponents();
