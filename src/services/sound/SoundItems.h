// The game's audio items: every synthesized effect and music track of assets/audio/, with the
// playback settings of assets/audio/playback.json (volume, overlap limit, loop).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/JsonFwd.h"
#include "engine/audio/AudioService.h"

namespace audio {
class SoundLibrary;
}

/// Playback settings of one item or of a category; members left out keep the wider setting.
struct SoundPlayback {
    std::optional<float> volume;
    std::optional<int> maxInstances;
    std::optional<bool> loop;
    template <class V>
    void Reflect(V& v) {
        v.Field("volume", volume, {.min = 0, .max = 1}), v.Field("maxInstances", maxInstances, {.min = 0, .max = 64});
        v.Field("loop", loop);
    }
};

/// assets/audio/playback.json: settings per category, then per item.
struct SoundPlaybackFile {
    SoundPlayback effect;
    SoundPlayback music;
    std::map<std::string, SoundPlayback> items;
    template <class V>
    void Reflect(V& v) { v.Field("effect", effect), v.Field("music", music), v.Field("items", items); }
};

/// Configures every sound of `audioDir` in `service` (clips render on their first play) and returns
/// how many items were added. Items the service already has are kept (a restart re-runs this while
/// the music plays on). Problems are logged: description or settings files that do not parse, and
/// any SoundBGM, CommonFX or CharacterFX name that has no sound.
int RegisterSoundItems(engine::AudioService& service, const std::string& audioDir);

/// The same from a loaded library, which the items keep alive.
int RegisterSoundItems(engine::AudioService& service, std::shared_ptr<audio::SoundLibrary> library,
                       const SoundPlaybackFile& playback);

/// Every item name the enumerations address (NONE excluded), music first.
std::vector<std::string> SoundItemNames();
