/*
 * Gives start-up code a function that links in SoundManager's component registration.
 */
#include "services/sound/SoundComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "services/sound/SoundManager.h"

void RegisterSoundComponents() { ENGINE_LINK_COMPONENT(SoundManager); }
