// Small helpers the HUD widgets share: the click sounds, texts in the language's font, and the
// texts of the design data.
#pragma once

#include <string>

#include "design/LanguageManager.h"
#include "engine/objects/GameObject.h"
#include "engine/ui/Text.h"
#include "services/sound/SoundManager.h"
#include "ui/LocalizedText.h"

namespace hud {

/// The common button click (plays nothing without a sound manager).
inline void PlayClick() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonClick();
}

inline void PlayCommon(CommonFX fx) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(fx, false);
}

/// Writes `value` with the language's font, only when it changed (labels refresh every frame).
inline void SetText(engine::Text* text, const std::string& value) {
    if (text != nullptr && text->text() != value) SetLocalizedText(*text, value);
}

inline void SetActive(engine::GameObject* object, bool active) {
    if (object != nullptr && object->activeSelf() != active) object->SetActive(active);
}

/// A design-data text in the current language ("" without a language manager).
inline std::string Text(LanguageID id) {
    const LanguageManager* language = LanguageManager::Instance();
    return language != nullptr ? language->GetText(id) : std::string();
}

}  // namespace hud
