// The shipped audio service on SDL2_mixer: effects on mixing channels, music on the mixer's music
// stream. Clips are decoded on their first play and kept.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioService.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

class SdlAudioService final : public AudioService {
public:
    struct Options {
        int frequency = 44100;  // Hz asked of the device (the synthesized clips are 44.1 kHz)
        int channels = 32;      // effects audible at once; when all are busy the oldest is cut
        int chunkSize = 1024;   // sample frames per device buffer (latency vs. underruns)
        std::string driver;     // SDL driver to ask for ("dummy" for headless runs); empty = SDL's
                                // choice. $SDL_AUDIODRIVER wins over both (disk capture, CI)
    };

    /// Opens the audio device. With no usable device it opens SDL's dummy driver, and if even that
    /// fails it returns a NullAudioService, so the game goes on without sound; one line is logged
    /// either way. Only one may be open at a time (the mixer is process-wide): a second gives null.
    static std::unique_ptr<AudioService> Open(Options options);
    static std::unique_ptr<AudioService> Open() { return Open(Options{}); }
    /// Halts everything, frees the clips and closes the device.
    ~SdlAudioService() override;
    SdlAudioService(const SdlAudioService&) = delete;
    SdlAudioService& operator=(const SdlAudioService&) = delete;

    bool AddItem(AudioItem item) override;
    const AudioItem* FindItem(std::string_view name) const override { return items_.Find(name); }
    AudioHandle Play(std::string_view name, const PlayOptions& options = {}) override;
    void StopAll(std::string_view name) override;
    AudioHandle PlayMusic(std::string_view name, const PlayOptions& options = {}) override;
    const AudioItem* CurrentMusic() const override;
    void StopMusic() override;
    void PauseMusic() override;
    void ResumeMusic() override;
    void Update(double seconds) override;

    /// SDL's name of the driver in use ("pulseaudio", "alsa", "dummy", "disk").
    const std::string& driver() const { return driver_; }
    /// Effect instances audible now (tests and the debug overlay).
    int PlayingCount(std::string_view name) const;
    /// Decodes the item's clip now instead of at its first play; false when it cannot be played.
    bool Preload(std::string_view name);

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    struct MusicDeleter {
        void operator()(_Mix_Music* music) const;
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
    using MusicPtr = std::unique_ptr<_Mix_Music, MusicDeleter>;

    /// An item's decoded clip.
    struct Decoded {
        AudioClip clip;   // the bytes; a music stream reads from them while it plays
        ChunkPtr chunk;   // effects
        MusicPtr music;   // music
        bool failed = false;  // decoding failed once: not tried again, reported once
    };
    /// What a mixing channel plays; it is ours while the channel still plays `chunk`.
    struct Voice {
        AudioHandle handle;
        std::string name;
        Mix_Chunk* chunk = nullptr;  // the chunk handed to the channel (owned by Decoded or by `tail`)
        ChunkPtr tail;               // a view into the clip from its start time, freed with the voice
        uint64_t order = 0;          // start order: the lowest is the oldest
    };
    struct Pending {
        AudioHandle handle;
        std::string name;
        float volume = 1;
        float startTime = 0;
        double remaining = 0;  // seconds until it starts
    };
    struct MusicState {
        AudioHandle handle;
        const AudioItem* item = nullptr;
        float volume = 1;
        float startTime = 0;
        double remaining = 0;  // delay left; the stream starts when it reaches 0
        bool started = false;
        bool paused = false;
    };

    SdlAudioService(Options options, std::string driver);
    AudioHandle NextHandle();
    Decoded* Decode(const AudioItem& item);
    bool VoiceLive(int channel) const;
    /// Starts an effect now; false when it could not (logged).
    bool StartVoice(const AudioItem& item, AudioHandle handle, float volume, float startTime);
    void StartMusicStream();
    void Forget(std::string_view name);

    Options options_;
    std::string driver_;
    int bytesPerFrame_ = 4;  // of the device format, for start times inside a chunk
    int frequency_ = 44100;  // of the device
    AudioItemTable items_;
    std::unordered_map<std::string, Decoded> decoded_;
    std::vector<Voice> voices_;  // one per mixing channel
    std::vector<Pending> pending_;
    std::optional<MusicState> music_;
    uint64_t order_ = 0;
    uint32_t lastHandle_ = 0;
    bool seekReported_ = false;
};

}  // namespace engine
