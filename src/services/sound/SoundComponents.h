// Registers the sound layer's component types for templates; call once at start (and in tests).
#pragma once

void RegisterSoundComponents();
