// A finished sound: 16-bit PCM, and its WAV file image for SDL_mixer (Mix_LoadWAV_RW / Mix_LoadMUS_RW).
#pragma once

#include <cstdint>
#include <vector>

#include "services/audio/Synth.h"

namespace audio {

struct Sound {
    int sampleRate = kSampleRate;
    int channels = 1;
    bool loop = false;              // music: the last sample flows into the first
    std::vector<int16_t> samples;   // interleaved

    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    double Seconds() const { return static_cast<double>(Frames()) / sampleRate; }
};

/// Rounds a float buffer (already within -1..1) to 16-bit samples; anything beyond is clamped.
Sound ToSound(const Buffer& buf);
/// A complete RIFF/WAVE file (PCM, 16 bit) in memory.
std::vector<uint8_t> EncodeWav(const Sound& sound);

}  // namespace audio
