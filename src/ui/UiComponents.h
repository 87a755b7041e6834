// Registers the UI framework's component types (and the engine's widgets they build on) for
// templates; call once at start and in tests.
#pragma once

void RegisterUiComponents();
