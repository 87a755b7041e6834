// Audio playback by item name: effects played once (any number at a time) and one music track.
// Items are configured once (clip bytes, category, volume, loop); callers only name them.
//
//   engine::Audio::Start(eng, engine::SdlAudioService::Open());    // once per engine, at start-up
//   engine::Audio::service().AddItem({.name = "sfx_ui_click", .clip = ClipFromBytes(wav)});
//   engine::AudioHandle h = engine::Audio::service().Play("sfx_ui_click", {.volume = 0.2f});
//   engine::Audio::service().PlayMusic("bgm_01");
//   if (const AudioItem* m = engine::Audio::service().CurrentMusic()) Debug::Log(m->name);
//
// Remarks: delays run on the engine's unscaled frame time (Update is called from a frame hook that
// Audio::Start adds), so a sound delayed by 0.5 s starts in the first frame that has passed 0.5 s.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Enum.h"

namespace engine {

class Engine;

BASE_ENUM(AudioCategory, int, Effect = 0, Music = 1)

/// The bytes of a clip: a complete WAV file image (PCM 16 bit). Shared so that a streaming music
/// track keeps its buffer alive for as long as it plays.
using AudioClip = std::shared_ptr<const std::vector<uint8_t>>;

/// Wraps a finished file image as a clip (copies it).
AudioClip ClipFromBytes(std::vector<uint8_t> bytes);

/// One named sound of the game.
struct AudioItem {
    std::string name;
    AudioCategory category = AudioCategory::Effect;
    float volume = 1.0f;   // 0..1, used when a play call gives none
    bool loop = false;     // music: repeat forever; effects: repeat until stopped
    int maxInstances = 0;  // effects audible at once before the oldest is cut; 0 = no limit
    /// Produces the clip when the item is first played (synthesized sounds render on demand);
    /// a null result means the item cannot play and is reported once.
    std::function<AudioClip()> clip;
};

/// A started sound. Zero = none (nothing was started).
struct AudioHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(AudioHandle, AudioHandle) = default;
};

struct PlayOptions {
    std::optional<float> volume;  // 0..1; none = the item's own volume
    float delay = 0;              // seconds of unscaled time before it starts
    float startTime = 0;          // seconds into the clip to start from
};

class AudioService {
public:
    virtual ~AudioService() = default;

    // items
    /// Adds or replaces an item; false (and logged) for an empty name or no clip source. Replacing
    /// an item stops whatever of it is playing.
    virtual bool AddItem(AudioItem item) = 0;
    /// The configured item, or null. Valid until the item is replaced.
    virtual const AudioItem* FindItem(std::string_view name) const = 0;

    // effects
    /// Plays the item once (or looping, if the item loops); nothing for unknown names or music items.
    virtual AudioHandle Play(std::string_view name, const PlayOptions& options = {}) = 0;
    /// Stops every playing or delayed instance of the item.
    virtual void StopAll(std::string_view name) = 0;

    // music: one track at a time
    /// Replaces the current music with the item; nothing for unknown names or effect items.
    virtual AudioHandle PlayMusic(std::string_view name, const PlayOptions& options = {}) = 0;
    /// The item of the current music (playing, paused or waiting for its delay), or null.
    virtual const AudioItem* CurrentMusic() const = 0;
    virtual void StopMusic() = 0;
    /// Pauses and resumes the current music at once, without fading.
    virtual void PauseMusic() = 0;
    virtual void ResumeMusic() = 0;

    /// Advances the service's clock by `seconds` of unscaled time: starts delayed sounds, notices
    /// finished ones. Called once per frame.
    virtual void Update(double seconds) = 0;
};

/// The items of a service by name, with the checks every backend shares.
class AudioItemTable {
public:
    /// Adds or replaces; false with one error logged when the name is empty or there is no clip source.
    /// Returns the stored item through `stored` on success.
    bool Add(AudioItem item, const AudioItem** stored = nullptr);
    const AudioItem* Find(std::string_view name) const;
    /// Logs (once per name) that the item is unknown or of the other category; null then.
    const AudioItem* FindForPlay(std::string_view name, AudioCategory category, std::string_view caller);

private:
    std::vector<std::unique_ptr<AudioItem>> items_;  // unique_ptr: lookups stay valid while others are added
    std::vector<std::string> reported_;              // names already reported as unplayable
};

/// Plays nothing: every play call returns no handle and there is never current music. Items are
/// kept, so lookups still answer.
class NullAudioService final : public AudioService {
public:
    bool AddItem(AudioItem item) override;
    const AudioItem* FindItem(std::string_view name) const override;
    AudioHandle Play(std::string_view, const PlayOptions& = {}) override { return {}; }
    void StopAll(std::string_view) override {}
    AudioHandle PlayMusic(std::string_view, const PlayOptions& = {}) override { return {}; }
    const AudioItem* CurrentMusic() const override { return nullptr; }
    void StopMusic() override {}
    void PauseMusic() override {}
    void ResumeMusic() override {}
    void Update(double) override {}

private:
    AudioItemTable items_;
};

/// The process's audio service. Until one is installed it is a NullAudioService.
class Audio {
public:
    /// The installed service (never null).
    static AudioService& service();
    /// Installs `service` (null: back to the silent one) and returns the previous one.
    static std::unique_ptr<AudioService> SetService(std::unique_ptr<AudioService> service);
    /// Installs `service` and updates it from a frame hook of `eng` (input phase, unscaled time).
    /// Call once per engine; a later Start replaces the service and the previous hook falls idle.
    static void Start(Engine& eng, std::unique_ptr<AudioService> service);
    /// Removes the service (the app calls it before the engine and SDL go away).
    static void Shutdown() { SetService(nullptr); }
};

}  // namespace engine
