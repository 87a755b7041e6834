/*
 * Turns the names in the sound library into items of the audio service. The overload taking a
 * folder loads the library and the playback settings, then passes both to the other overload. That
 * one adds music, then effects, and finally compares names both ways: settings without a sound,
 * and enumerators without a sound.
 */
#include "services/sound/SoundItems.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/Debug.h"
#include "base/Json.h"
#include "services/audio/SoundLibrary.h"
#include "services/sound/SoundEnums.h"

namespace {

/// Missing file: the built-in settings. A file that does not parse is reported and ignored.
SoundPlaybackFile ReadPlayback(const std::string& path) {
    SoundPlaybackFile out;
    std::ifstream in(path, std::ios::binary);
    if (!in) return out;
    std::ostringstream text;
    text << in.rdbuf();
    base::JsonErrors errors;
    // Parsed into its own object so that a failure returns the untouched defaults in out, not a
    // partly filled result.
    SoundPlaybackFile read;
    if (!base::FromJson(text.str(), read, &errors, path)) {
        for (const auto& e : errors) Debug::LogErrorFormat("Sound: {0}", e.ToString());
        return out;
    }
    return read;
}

// The first value that is set wins: item, then category, then fallback. With a category volume of
// 0.5, an item without a volume gets 0.5, while an item set to 0 stays at 0 because zero counts as
// set.
template <class T>
T Pick(const std::optional<T>& item, const std::optional<T>& category, T fallback) {
    return item.value_or(category.value_or(fallback));
}

}  // namespace

std::vector<std::string> SoundItemNames() {
    std::vector<std::string> names;
    for (SoundBGM v : base::EnumValues<SoundBGM>()) names.push_back(base::EnumName(v));
    for (CommonFX v : base::EnumValues<CommonFX>()) {
        if (v != CommonFX::NONE) names.push_back(base::EnumName(v));
    }
    for (CharacterFX v : base::EnumValues<CharacterFX>()) names.push_back(base::EnumName(v));
    return names;
}

int RegisterSoundItems(engine::AudioService& service, std::shared_ptr<audio::SoundLibrary> library,
                       const SoundPlaybackFile& playback) {
    int added = 0;
    auto add = [&](const std::string& name, engine::AudioCategory category) {
        // An item already present keeps its settings and is not counted in the result.
        if (service.FindItem(name)) return;
        const SoundPlayback& wide = category == engine::AudioCategory::Music ? playback.music : playback.effect;
        auto it = playback.items.find(name);
        const SoundPlayback own = it != playback.items.end() ? it->second : SoundPlayback{};
        engine::AudioItem item;
        item.name = name;
        item.category = category;
        item.volume = Pick(own.volume, wide.volume, 1.0f);
        // Music tracks are written to loop seamlessly; effects are one-shots.
        item.loop = Pick(own.loop, wide.loop, category == engine::AudioCategory::Music);
        item.maxInstances = Pick(own.maxInstances, wide.maxInstances, 0);
        // The library renders on first use; the clip shares its ownership, so a playing track's
        // bytes stay alive as long as anyone holds them.
        item.clip = [library, name]() -> engine::AudioClip {
            // The lambda runs after add has returned, so it holds its own copies of the library
            // pointer and the name.
            const std::vector<uint8_t>* wav = library->Wav(name);
            // The two-argument form points at the library's bytes while sharing the library's
            // ownership, so nothing is copied. A null wav gives a null clip.
            return wav ? engine::AudioClip(library, wav) : nullptr;
        };
        if (service.AddItem(std::move(item))) ++added;
    };
    // Music goes first, so a name found in both lists becomes a music item and the effect is
    // skipped.
    for (const auto& name : library->MusicNames()) add(name, engine::AudioCategory::Music);
    for (const auto& name : library->EffectNames()) add(name, engine::AudioCategory::Effect);
    // This has to follow both loops above, otherwise valid settings would be reported as naming no
    // sound.
    for (const auto& name : playback.items) {
        if (!service.FindItem(name.first)) {
            Debug::LogWarningFormat("Sound: playback.json sets {0}, which is no sound", name.first);
        }
    }
    // A missing sound is logged but no placeholder is added, so the item stays unknown to the
    // service.
    for (const auto& name : SoundItemNames()) {
        if (!service.FindItem(name)) Debug::LogErrorFormat("Sound: no sound for {0}", name);
    }
    return added;
}

int RegisterSoundItems(engine::AudioService& service, const std::string& audioDir) {
    auto library = std::make_shared<audio::SoundLibrary>();
    std::vector<std::string> errors;
    library->Load(audioDir, &errors);  // what did parse is still usable
    for (const auto& e : errors) Debug::LogErrorFormat("Sound: {0}", e);
    return RegisterSoundItems(service, std::move(library), ReadPlayback(audioDir + "/playback.json"));
}
