// Every sound of the game by item name, synthesized from assets/audio/effects.json and music.json on
// first use and kept. Effects are mono one-shots; music is a stereo loop that repeats seamlessly.
//
//   audio::SoundLibrary sounds;
//   if (!sounds.Load(assetDir + "/audio", &errors)) ...
//   const std::vector<uint8_t>* wav = sounds.Wav("sfx_ui_click");
//   Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav->data(), int(wav->size())), 1);
//   // music: Mix_LoadMUS_RW streams from the bytes, which the library keeps alive for its own life
//
// Get() and Wav() run on one thread; BuildAll() may use worker threads internally.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "services/audio/AudioDescs.h"
#include "services/audio/Sound.h"

namespace audio {

class SoundLibrary {
public:
    /// Reads both description files of `audioDir`; false with the problems listed when one does not parse
    /// or refers to an unknown instrument or note. Whatever did parse is still usable.
    bool Load(const std::string& audioDir, std::vector<std::string>* errors = nullptr);

    /// The sound of `name` (an effect or a music item), rendered on first use; null when unknown.
    /// The pointer stays valid for the library's life.
    const Sound* Get(std::string_view name);
    /// Its WAV file image; null when unknown. Valid for the library's life.
    const std::vector<uint8_t>* Wav(std::string_view name);

    const std::vector<std::string>& EffectNames() const { return effectNames_; }
    const std::vector<std::string>& MusicNames() const { return musicNames_; }
    bool IsMusic(std::string_view name) const;
    /// Renders everything now with up to `threads` workers (0 = the machine's cores, at most 8);
    /// returns the number rendered.
    size_t BuildAll(int threads = 0);

private:
    struct Entry {
        Sound sound;
        std::vector<uint8_t> wav;
    };
    std::unique_ptr<Entry> Render(const std::string& name) const;
    const Entry* Find(std::string_view name);

    EffectFile effects_;
    MusicFile music_;
    std::vector<std::string> effectNames_, musicNames_;
    std::unordered_map<std::string, std::unique_ptr<Entry>> cache_;
    std::mutex mutex_;
};

}  // namespace audio
