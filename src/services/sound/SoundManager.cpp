/*
 * Translates enumerators into item names and forwards them to the shared audio service. Awake
 * reads the switches and fills the service with items. Both PlaySFX overloads end in PlayEffect,
 * where the effects switch and the quiet mode are applied, while stop, pause and resume bypass the
 * switches. Playback state stays in the service, so this class stores no handles.
 */
#include "services/sound/SoundManager.h"

#include "core/Preference.h"
#include "engine/Engine.h"
#include "engine/templates/ComponentRegistry.h"
#include "services/sound/SoundItems.h"

ENGINE_REGISTER_COMPONENT(SoundManager);

void SoundManager::Awake() {
    SceneSingleton::Awake();
    UpdateOption();
    engine::AudioService& service = engine::Audio::service();
    // A restart builds a new manager while the service (and its music) lives on: add only what is
    // missing, so nothing that plays is replaced.
    for (const auto& name : SoundItemNames()) {
        // One missing name is enough, because the registration covers the whole folder and skips
        // items already present.
        if (!service.FindItem(name)) {
            RegisterSoundItems(service, engine::Engine::Current().assetDir() + "/audio");
            break;
        }
    }
}

void SoundManager::UpdateOption() {
    // An unset preference counts as on. Reloading changes the flags alone, so music that is
    // already playing goes on until StopBGM or PauseBGM.
    onBGM = Preference::LoadPreference(Pref::BGM, true);
    onSFX = Preference::LoadPreference(Pref::SFX, true);
}

engine::AudioHandle SoundManager::PlayBGM(SoundBGM bgm) {
    if (!onBGM) return {};
    engine::AudioService& service = engine::Audio::service();
    const std::string name = base::EnumName(bgm);
    const engine::AudioItem* current = service.CurrentMusic();
    // The empty handle here means the track is already current, so a caller cannot read it as a
    // failure.
    if (current && current->name == name) return {};
    service.StopMusic();
    return service.PlayMusic(name, {.volume = 1.0f, .delay = 0, .startTime = 0});
}

void SoundManager::StopBGM() { engine::Audio::service().StopMusic(); }
void SoundManager::PauseBGM() { engine::Audio::service().PauseMusic(); }
void SoundManager::UnPauseBGM() { engine::Audio::service().ResumeMusic(); }

engine::AudioHandle SoundManager::PlayEffect(std::string_view item, bool respectSilence) {
    if (!onSFX) return {};
    engine::AudioService& service = engine::Audio::service();
    if (isSilence && respectSilence) return service.Play(item, {.volume = SilenceVolume, .delay = 0, .startTime = 0});
    return service.Play(item);
}

engine::AudioHandle SoundManager::PlaySFX(CommonFX sfx, bool forceInSilence) {
    // Without this check the enumerator's own name would be looked up as an item.
    if (sfx == CommonFX::NONE) return {};
    // The flag is inverted: forcing a sound means not respecting the quiet mode.
    return PlayEffect(base::EnumName(sfx), !forceInSilence);
}

engine::AudioHandle SoundManager::PlaySFX(CharacterFX sfx) { return PlayEffect(base::EnumName(sfx), true); }

void SoundManager::StopSFX(CommonFX sfx) {
    // onSFX is not consulted, so a sound started before effects were switched off can still be
    // stopped.
    if (sfx != CommonFX::NONE) engine::Audio::service().StopAll(base::EnumName(sfx));
}

void SoundManager::StopSFX(CharacterFX sfx) { engine::Audio::service().StopAll(base::EnumName(sfx)); }

engine::AudioHandle SoundManager::PlayButtonClick() { return PlaySFX(CommonFX::sfx_ui_click, false); }
