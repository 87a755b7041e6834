/*
 * Keeps a log of audio calls and a model of what would be sounding, without producing sound. Each
 * play call is logged first, then checked against the item table, and then adds an effect instance
 * or replaces the music, with a start time on the now_ clock. Whether something is waiting or
 * audible is worked out on demand by comparing that time with now_.
 */
#include "engine/audio/RecordingAudioService.h"

#include <algorithm>

namespace engine {

AudioHandle RecordingAudioService::NextHandle() {
    // Zero means no sound, so it is skipped when the counter wraps.
    if (++lastHandle_ == 0) ++lastHandle_;
    return AudioHandle{lastHandle_};
}

AudioCall& RecordingAudioService::Record(AudioCallKind kind, std::string_view name) {
    // The reference points into calls_ and holds only until the next Record, so callers fill it in
    // before anything else is logged.
    AudioCall& call = calls_.emplace_back();
    call.kind = kind;
    call.name = std::string(name);
    call.time = now_;
    return call;
}

bool RecordingAudioService::AddItem(AudioItem item) {
    std::string name = item.name;
    Record(AudioCallKind::AddItem, name);
    // Same rule as a mixer: whatever of the old item is audible goes with it.
    if (items_.Find(name)) {
        // Must happen before Add, which destroys the old item that music_->item points to.
        if (music_ && music_->item->name == name) music_.reset();
        std::erase_if(instances_, [&](const Instance& i) { return i.name == name; });
    }
    return items_.Add(std::move(item));
}

AudioHandle RecordingAudioService::Play(std::string_view name, const PlayOptions& options) {
    // Logged before the check, so a refused call still shows up, with an empty handle and volume
    // 0.
    AudioCall& call = Record(AudioCallKind::Play, name);
    call.options = options;
    const AudioItem* item = items_.FindForPlay(name, AudioCategory::Effect, "Play");
    if (!item) return {};
    call.volume = std::clamp(options.volume.value_or(item->volume), 0.0f, 1.0f);
    call.handle = NextHandle();
    // At clock 2.0 a delay of 0.5 gives 2.5. Nothing removes an instance at the end of its clip;
    // it counts until StopAll or a replacement of the item, and maxInstances is not applied.
    instances_.push_back({call.handle, item->name, now_ + std::max(0.0f, options.delay)});
    return call.handle;
}

void RecordingAudioService::StopAll(std::string_view name) {
    Record(AudioCallKind::StopAll, name);
    std::erase_if(instances_, [&](const Instance& i) { return i.name == name; });
}

AudioHandle RecordingAudioService::PlayMusic(std::string_view name, const PlayOptions& options) {
    AudioCall& call = Record(AudioCallKind::PlayMusic, name);
    call.options = options;
    const AudioItem* item = items_.FindForPlay(name, AudioCategory::Music, "PlayMusic");
    if (!item) return {};
    call.volume = std::clamp(options.volume.value_or(item->volume), 0.0f, 1.0f);
    call.handle = NextHandle();
    music_ = Music{call.handle, item, call.volume, now_ + std::max(0.0f, options.delay), false};
    return call.handle;
}

const AudioItem* RecordingAudioService::CurrentMusic() const { return music_ ? music_->item : nullptr; }

void RecordingAudioService::StopMusic() {
    Record(AudioCallKind::StopMusic, {});
    music_.reset();
}

void RecordingAudioService::PauseMusic() {
    Record(AudioCallKind::PauseMusic, {});
    // startsAt is untouched, so a delay keeps running during a pause.
    if (music_) music_->paused = true;
}

void RecordingAudioService::ResumeMusic() {
    Record(AudioCallKind::ResumeMusic, {});
    if (music_) music_->paused = false;
}

std::vector<AudioCall> RecordingAudioService::CallsOf(AudioCallKind kind, std::string_view name) const {
    std::vector<AudioCall> out;
    for (const auto& c : calls_) {
        if (c.kind == kind && (name.empty() || c.name == name)) out.push_back(c);
    }
    return out;
}

int RecordingAudioService::Playing(std::string_view name) const {
    // An instance is counted here from exactly startsAt on and by Waiting before that, never by
    // both.
    return static_cast<int>(std::count_if(instances_.begin(), instances_.end(),
                                          [&](const Instance& i) { return i.name == name && i.startsAt <= now_; }));
}

int RecordingAudioService::Waiting(std::string_view name) const {
    return static_cast<int>(std::count_if(instances_.begin(), instances_.end(),
                                          [&](const Instance& i) { return i.name == name && i.startsAt > now_; }));
}

bool RecordingAudioService::musicAudible() const { return music_ && !music_->paused && music_->startsAt <= now_; }

}  // namespace engine
