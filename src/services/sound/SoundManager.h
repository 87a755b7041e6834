// The one way the game plays sound: music and effects by enumerator, through the audio service,
// under the player's music and effects switches (preferences BGM and SFX) and the quiet mode.
//
//   SoundManager::Instance()->PlayButtonClick();
//   SoundManager::Instance()->PlaySFX(CharacterFX::sfx_user_spawn);
//   SoundManager::Instance()->PlayBGM(SoundBGM::bgm_boss);   // keeps playing if it already is
//
// Remarks: switching effects off silences only sounds started afterwards. The play calls return the
// started sound's handle, or none when nothing started (switch off, the same music already on,
// CommonFX::NONE, an item the service cannot play).
#pragma once

#include <string_view>

#include "core/SceneSingleton.h"
#include "engine/audio/AudioService.h"
#include "services/sound/SoundEnums.h"

class SoundManager : public SceneSingleton<SoundManager> {
public:
    static constexpr std::string_view TypeName = "SoundManager";
    /// Volume of effects while the quiet mode is set.
    static constexpr float SilenceVolume = 0.2f;

    bool onBGM = true;       // music allowed (preference BGM)
    bool onSFX = true;       // effects allowed (preference SFX)
    bool isSilence = false;  // quiet mode: effects at SilenceVolume unless forced

    // music
    /// Plays the track from its start at volume 1, replacing the current one; the same track
    /// already current goes on untouched.
    engine::AudioHandle PlayBGM(SoundBGM bgm);
    void StopBGM();
    /// At once, without fading (around full-screen ads and by the rewards popup).
    void PauseBGM();
    void UnPauseBGM();

    // effects
    /// With `forceInSilence` the quiet mode is ignored and the item plays at its own volume.
    engine::AudioHandle PlaySFX(CommonFX sfx, bool forceInSilence);
    engine::AudioHandle PlaySFX(CharacterFX sfx);
    /// Stops every playing instance of the item.
    void StopSFX(CommonFX sfx);
    void StopSFX(CharacterFX sfx);
    /// PlaySFX(sfx_ui_click, false): every click handler calls it (buttons play nothing themselves).
    engine::AudioHandle PlayButtonClick();
    /// The sound of closing a popup: there is none, on purpose.
    void PlayCancel() {}

    // switches
    void Silence(bool silence) { isSilence = silence; }
    /// Reloads onBGM and onSFX from the preferences.
    void UpdateOption();

    template <class V>
    void Reflect(V& v) {
        v.Field("isSilence", isSilence);
    }

protected:
    /// Registers the singleton, reads the switches and makes sure every sound is configured.
    void Awake() override;

private:
    engine::AudioHandle PlayEffect(std::string_view item, bool respectSilence);
};
