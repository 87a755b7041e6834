/*
 * Plays items through SDL_mixer, with effects on mixer channels and one streamed music track.
 * Without a device, opening falls back to SDL's dummy driver and then to the silent service. A
 * play call finds its item, decodes it once into decoded_, and either starts it or leaves it
 * waiting until Update has counted down its delay. voices_ mirrors the channels by index and
 * remembers what was started on each, since limits and StopAll work by item name. Samples must
 * outlive the channels using them, which sets the order of halting and freeing.
 */
#include "engine/audio/SdlAudioService.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "base/Debug.h"

namespace engine {

namespace {

bool gOpen = false;  // the mixer is process-wide: one service at a time

// Maps 0..1 to the mixer's 0..128 scale; 0.2 gives 25.6, rounded to 26.
int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

/// Opens the mixer on whatever driver SDL picks (or the hint says); the error text on failure.
std::optional<std::string> TryOpen(const SdlAudioService::Options& o) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string(SDL_GetError());
    if (Mix_OpenAudio(o.frequency, AUDIO_S16SYS, 2, o.chunkSize) != 0) {
        // Copied before the subsystem quits, which may change the stored error text.
        std::string error = Mix_GetError();
        // Undoes the init above so that a retry can start the subsystem on another driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return error;
    }
    return std::nullopt;
}

}  // namespace

void SdlAudioService::ChunkDeleter::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
void SdlAudioService::MusicDeleter::operator()(Mix_Music* music) const { Mix_FreeMusic(music); }

std::unique_ptr<AudioService> SdlAudioService::Open(Options options) {
    if (gOpen) {
        Debug::LogError("Audio: the SDL mixer is already open; this service plays nothing");
        return std::make_unique<NullAudioService>();
    }
    options.channels = std::clamp(options.channels, 1, 256);
    if (!options.driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, options.driver.c_str());
    std::optional<std::string> error = TryOpen(options);
    std::string fallback;
    if (error) {
        // No sound card (a server, a container, CI): the dummy driver keeps the mixer's timing and
        // every call working, so the game behaves the same, only silent.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        std::optional<std::string> dummyError = TryOpen(options);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // the next Open tries the device again
        if (dummyError) {
            Debug::LogWarningFormat("Audio: no device ({0}) and no dummy driver ({1}); sound is off", *error,
                                    *dummyError);
            return std::make_unique<NullAudioService>();
        }
        fallback = *error;
    }
    // The hint is process-wide, so it is put back once the driver has been chosen.
    if (!options.driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    const char* name = SDL_GetCurrentAudioDriver();
    auto service = std::unique_ptr<SdlAudioService>(new SdlAudioService(options, name ? name : "unknown"));
    if (fallback.empty()) {
        Debug::LogFormat("Audio: {0}, {1} Hz, {2} channels", service->driver_, service->frequency_, options.channels);
    } else {
        Debug::LogWarningFormat("Audio: no device ({0}); playing silently on the {1} driver", fallback, service->driver_);
    }
    return service;
}

SdlAudioService::SdlAudioService(Options options, std::string driver)
    : options_(options), driver_(std::move(driver)) {
    gOpen = true;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The device may run at another rate or format than asked for, and StartVoice needs the real
    // ones to turn seconds into bytes. For 16-bit stereo a frame is 16 / 8 * 2 = 4 bytes.
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
        frequency_ = frequency;
        bytesPerFrame_ = std::max(1, static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels);
    }
    // Sized by what the mixer really allocated, so an index into voices_ is also a channel number.
    voices_.resize(static_cast<size_t>(Mix_AllocateChannels(options_.channels)));
}

SdlAudioService::~SdlAudioService() {
    // Order matters: sound stops first, tails in voices_ go before the decoded samples they point
    // into, and chunks and music are freed while the mixer is still open.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    voices_.clear();
    decoded_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gOpen = false;
}

AudioHandle SdlAudioService::NextHandle() {
    if (++lastHandle_ == 0) ++lastHandle_;
    return AudioHandle{lastHandle_};
}

bool SdlAudioService::AddItem(AudioItem item) {
    std::string name = item.name;
    // Decoded data is cached under the name and music_ may point at the stored item, so both must
    // go before Add replaces it.
    if (items_.Find(name)) Forget(name);
    return items_.Add(std::move(item));
}

void SdlAudioService::Forget(std::string_view name) {
    if (music_ && music_->item->name == name) StopMusic();
    StopAll(name);
    // Freeing a chunk also halts any channel still on it.
    decoded_.erase(std::string(name));
}

SdlAudioService::Decoded* SdlAudioService::Decode(const AudioItem& item) {
    // One entry per name, failures included, so the clip source runs once until Forget drops the
    // entry.
    auto [it, fresh] = decoded_.try_emplace(item.name);
    Decoded& d = it->second;
    if (!fresh) return d.failed ? nullptr : &d;
    // Held in the entry because music is streamed from these bytes, which SDL_RWFromConstMem does
    // not copy.
    d.clip = item.clip();
    std::string error;
    if (!d.clip || d.clip->empty()) {
        error = "no clip";
    } else if (item.category == AudioCategory::Music) {
        SDL_RWops* rw = SDL_RWFromConstMem(d.clip->data(), static_cast<int>(d.clip->size()));
        d.music.reset(rw ? Mix_LoadMUS_RW(rw, 1) : nullptr);
        if (!d.music) error = Mix_GetError();
    } else {
        SDL_RWops* rw = SDL_RWFromConstMem(d.clip->data(), static_cast<int>(d.clip->size()));
        d.chunk.reset(rw ? Mix_LoadWAV_RW(rw, 1) : nullptr);
        if (!d.chunk) error = Mix_GetError();
    }
    if (!error.empty()) {
        Debug::LogErrorFormat("Audio: item {0} cannot be decoded: {1}", item.name, error);
        d.failed = true;
        d.clip.reset();
        return nullptr;
    }
    return &d;
}

bool SdlAudioService::Preload(std::string_view name) {
    const AudioItem* item = items_.Find(name);
    return item && Decode(*item);
}

// A voice record outlives its sound, as nothing clears it when the clip ends. The handle, the
// channel and the chunk must all agree before the record counts as playing.
bool SdlAudioService::VoiceLive(int channel) const {
    const Voice& v = voices_[static_cast<size_t>(channel)];
    return v.handle && Mix_Playing(channel) && Mix_GetChunk(channel) == v.chunk;
}

int SdlAudioService::PlayingCount(std::string_view name) const {
    int n = 0;
    for (size_t ch = 0; ch < voices_.size(); ++ch) {
        if (voices_[ch].name == name && VoiceLive(static_cast<int>(ch))) ++n;
    }
    return n;
}

bool SdlAudioService::StartVoice(const AudioItem& item, AudioHandle handle, float volume, float startTime) {
    Decoded* d = Decode(item);
    if (!d) return false;
    Mix_Chunk* chunk = d->chunk.get();
    ChunkPtr tail;
    if (startTime > 0) {
        // Rounded down to whole frames so the view never begins inside a sample: 0.5 s at 44100 Hz
        // with 4-byte frames is 22050 * 4 = 88200 bytes.
        Uint32 offset = static_cast<Uint32>(std::floor(static_cast<double>(startTime) * frequency_)) *
                        static_cast<Uint32>(bytesPerFrame_);
        if (offset >= chunk->alen) return false;  // starts past its end: nothing to hear
        // A view into the decoded samples; QuickLoad_RAW does not copy and does not free them.
        tail.reset(Mix_QuickLoad_RAW(chunk->abuf + offset, chunk->alen - offset));
        if (!tail) {
            Debug::LogErrorFormat("Audio: Play({0}): {1}", item.name, Mix_GetError());
            return false;
        }
        chunk = tail.get();
    }

    // A free channel; at the item's limit its oldest instance makes room, and with every channel
    // busy the oldest sound overall does.
    int channel = -1, ownCount = 0, ownOldest = -1, oldest = -1;
    // One pass finds the first free channel, the item's live count and oldest voice, and the
    // oldest voice overall. A lower order means started earlier: with a limit of 2 and own voices
    // of order 5 and 8, the one with 5 is cut even if other channels are free.
    for (int ch = 0; ch < static_cast<int>(voices_.size()); ++ch) {
        if (!VoiceLive(ch) && !Mix_Playing(ch)) {
            if (channel < 0) channel = ch;
            continue;
        }
        const Voice& v = voices_[static_cast<size_t>(ch)];
        if (oldest < 0 || v.order < voices_[static_cast<size_t>(oldest)].order) oldest = ch;
        if (v.name == item.name && VoiceLive(ch)) {
            ++ownCount;
            if (ownOldest < 0 || v.order < voices_[static_cast<size_t>(ownOldest)].order) ownOldest = ch;
        }
    }
    if (item.maxInstances > 0 && ownCount >= item.maxInstances) {
        channel = ownOldest;
    } else if (channel < 0) {
        channel = oldest;
    }
    if (channel < 0) return false;
    // The mixer must let go of the channel before the record is reset, because the reset frees a
    // tail it may be reading.
    Mix_HaltChannel(channel);
    Voice& voice = voices_[static_cast<size_t>(channel)];
    voice = Voice{};
    // The volume goes on the channel before the sound does, so no buffer mixes at the old volume.
    Mix_Volume(channel, MixVolume(volume));
    // A loop count of -1 repeats forever and 0 plays once. On failure the voice stays empty, so it
    // is not counted as playing.
    if (Mix_PlayChannel(channel, chunk, item.loop ? -1 : 0) < 0) {
        Debug::LogErrorFormat("Audio: Play({0}): {1}", item.name, Mix_GetError());
        return false;
    }
    // The voice takes over tail, which must live as long as the channel plays it.
    voice = Voice{handle, item.name, chunk, std::move(tail), ++order_};
    return true;
}

AudioHandle SdlAudioService::Play(std::string_view name, const PlayOptions& options) {
    const AudioItem* item = items_.FindForPlay(name, AudioCategory::Effect, "Play");
    if (!item) return {};
    float volume = options.volume.value_or(item->volume);
    float startTime = std::max(0.0f, options.startTime);
    AudioHandle handle = NextHandle();
    if (options.delay > 0) {
        if (!Decode(*item)) return {};  // a clip that cannot play is refused now, not after the delay
        // The name is kept rather than the item pointer; Update looks the item up again when the
        // delay ends.
        pending_.push_back({handle, item->name, volume, startTime, options.delay});
        return handle;
    }
    return StartVoice(*item, handle, volume, startTime) ? handle : AudioHandle{};
}

void SdlAudioService::StopAll(std::string_view name) {
    std::erase_if(pending_, [&](const Pending& p) { return p.name == name; });
    for (int ch = 0; ch < static_cast<int>(voices_.size()); ++ch) {
        Voice& v = voices_[static_cast<size_t>(ch)];
        if (v.name != name) continue;
        // Halts only a channel still on this voice's chunk. The record is reset afterwards, so a
        // tail is not freed under a playing channel.
        if (VoiceLive(ch)) Mix_HaltChannel(ch);
        v = Voice{};
    }
}

AudioHandle SdlAudioService::PlayMusic(std::string_view name, const PlayOptions& options) {
    const AudioItem* item = items_.FindForPlay(name, AudioCategory::Music, "PlayMusic");
    // Refused calls return before the halt, so the current track plays on.
    if (!item || !Decode(*item)) return {};
    Mix_HaltMusic();
    music_ = MusicState{NextHandle(), item, options.volume.value_or(item->volume), std::max(0.0f, options.startTime),
                        std::max(0.0, static_cast<double>(options.delay)), false, false};
    if (music_->remaining <= 0) StartMusicStream();
    // StartMusicStream clears music_ when it fails, and then no handle is returned.
    return music_ ? music_->handle : AudioHandle{};
}

void SdlAudioService::StartMusicStream() {
    MusicState& m = *music_;
    Decoded* d = Decode(*m.item);
    if (!d) {
        music_.reset();
        return;
    }
    Mix_VolumeMusic(MixVolume(m.volume));
    if (Mix_PlayMusic(d->music.get(), m.item->loop ? -1 : 0) != 0) {
        Debug::LogErrorFormat("Audio: PlayMusic({0}): {1}", m.item->name, Mix_GetError());
        music_.reset();
        return;
    }
    // A failed seek does not stop the track, and the warning is logged once per service.
    if (m.startTime > 0 && Mix_SetMusicPosition(m.startTime) != 0 && !seekReported_) {
        seekReported_ = true;
        Debug::LogWarningFormat("Audio: PlayMusic({0}): cannot start at {1} s ({2}); it starts from the beginning",
                                m.item->name, m.startTime, Mix_GetError());
    }
    // From here on, a mixer with no music playing means the track has ended; before this it only
    // means the delay is still running.
    m.started = true;
    if (m.paused) Mix_PauseMusic();
}

const AudioItem* SdlAudioService::CurrentMusic() const {
    if (!music_) return nullptr;
    // A track that does not loop stops being current when it ends, even between two updates.
    if (music_->started && !Mix_PlayingMusic()) return nullptr;
    return music_->item;
}

void SdlAudioService::StopMusic() {
    Mix_HaltMusic();
    music_.reset();
}

void SdlAudioService::PauseMusic() {
    if (!music_) return;
    music_->paused = true;
    // Before the start only the flag is set, and Update keeps counting the delay down.
    if (music_->started) Mix_PauseMusic();
}

void SdlAudioService::ResumeMusic() {
    if (!music_) return;
    music_->paused = false;
    if (music_->started) {
        Mix_ResumeMusic();
    } else if (music_->remaining <= 0) {
        // The delay ran out during the pause, so the start that Update held back happens here.
        StartMusicStream();
    }
}

void SdlAudioService::Update(double seconds) {
    if (music_ && !music_->started) {
        // A delay of 0.5 s with 0.2 s frames leaves 0.3, 0.1 and then -0.1, so the track starts in
        // the third update.
        music_->remaining -= seconds;
        // A paused track whose delay ran out waits for ResumeMusic to start.
        if (music_->remaining <= 0 && !music_->paused) StartMusicStream();
    } else if (music_ && !Mix_PlayingMusic()) {
        music_.reset();
    }

    // Starting may add to nothing else, but take the due ones out first so the list is not walked
    // while it changes.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        it->remaining -= seconds;
        if (it->remaining <= 0) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Pending& p : due) {
        // Due sounds start in the order they were requested. StopAll and item replacement remove
        // their entries from pending_, so whatever reaches this point has not been stopped.
        if (const AudioItem* item = items_.Find(p.name)) StartVoice(*item, p.handle, p.volume, p.startTime);
    }
}

}  // namespace engine
