// The sounds the battle popups play themselves (the framework's buttons play none). Quiet when no
// sound manager runs (tests, tools).
#pragma once

#include "services/sound/SoundManager.h"

namespace PopSound {

inline void Click() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonClick();
}

inline void Play(CommonFX fx) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(fx, false);
}

}  // namespace PopSound
