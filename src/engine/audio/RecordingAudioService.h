// The audio service of tests: plays nothing, records every call with its parameters and the time of
// its own clock (advanced only by Update), and keeps the state a mixer would have (which effects
// have started and not been stopped, the current music, paused or not). It never decodes a clip,
// so a test can configure items without rendering them.
//
//   auto owned = std::make_unique<engine::RecordingAudioService>();
//   engine::RecordingAudioService& audio = *owned;
//   engine::Audio::Start(eng, std::move(owned));
//   ... game code plays sounds ...
//   EXPECT_EQ(audio.CallsOf(engine::AudioCallKind::Play, "sfx_ui_click").size(), 1u);
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Enum.h"
#include "engine/audio/AudioService.h"

namespace engine {

BASE_ENUM(AudioCallKind, int, AddItem, Play, StopAll, PlayMusic, StopMusic, PauseMusic, ResumeMusic)

struct AudioCall {
    AudioCallKind kind = AudioCallKind::Play;
    std::string name;      // the item; empty for the music calls without one
    PlayOptions options;   // as passed (play calls)
    float volume = 0;      // play calls: the volume it plays at (the given one or the item's own)
    AudioHandle handle;    // play calls: what was returned (none when refused)
    double time = 0;       // the service's clock at the call, seconds
};

class RecordingAudioService final : public AudioService {
public:
    bool AddItem(AudioItem item) override;
    const AudioItem* FindItem(std::string_view name) const override { return items_.Find(name); }
    AudioHandle Play(std::string_view name, const PlayOptions& options = {}) override;
    void StopAll(std::string_view name) override;
    AudioHandle PlayMusic(std::string_view name, const PlayOptions& options = {}) override;
    const AudioItem* CurrentMusic() const override;
    void StopMusic() override;
    void PauseMusic() override;
    void ResumeMusic() override;
    void Update(double seconds) override { now_ += seconds; }

    // what happened
    const std::vector<AudioCall>& calls() const { return calls_; }
    /// The calls of one kind, of one item when `name` is given.
    std::vector<AudioCall> CallsOf(AudioCallKind kind, std::string_view name = {}) const;
    void ClearCalls() { calls_.clear(); }
    /// Seconds on the service's clock.
    double now() const { return now_; }

    // what a listener would hear now
    /// Instances of the effect whose delay has passed and that were not stopped.
    int Playing(std::string_view name) const;
    /// Instances waiting for their delay.
    int Waiting(std::string_view name) const;
    /// The handle of the current music (none when there is none).
    AudioHandle musicHandle() const { return music_ ? music_->handle : AudioHandle{}; }
    /// True when the current music has started: its delay passed and it is not paused.
    bool musicAudible() const;
    bool musicPaused() const { return music_ && music_->paused; }
    float musicVolume() const { return music_ ? music_->volume : 0.0f; }

private:
    struct Instance {
        AudioHandle handle;
        std::string name;
        double startsAt = 0;  // clock time its delay ends
    };
    struct Music {
        AudioHandle handle;
        const AudioItem* item = nullptr;
        float volume = 1;
        double startsAt = 0;
        bool paused = false;
    };
    AudioHandle NextHandle();
    AudioCall& Record(AudioCallKind kind, std::string_view name);

    AudioItemTable items_;
    std::vector<AudioCall> calls_;
    std::vector<Instance> instances_;
    std::optional<Music> music_;
    double now_ = 0;
    uint32_t lastHandle_ = 0;
};

}  // namespace engine
