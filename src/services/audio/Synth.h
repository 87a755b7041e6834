// The synthesizer: one voice at a time rendered into a float buffer, plus the few whole-buffer
// processes the music needs (circular reverb and echo, soft saturation, peak normalising).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "services/audio/AudioDescs.h"

namespace audio {

constexpr int kSampleRate = 44100;

/// Interleaved float samples, nominally -1..1.
struct Buffer {
    int channels = 1;
    std::vector<float> data;
    bool wrap = false;  // notes running past the end continue at the start (seamless loops)

    Buffer(int ch, size_t frames, bool loop) : channels(ch), data(frames * static_cast<size_t>(ch), 0.0f), wrap(loop) {}
    size_t Frames() const { return data.size() / static_cast<size_t>(channels); }
};

/// Adds one note: `freq` Hz gliding to `freqEnd` (0 = none) over the held time `hold` seconds, then the release.
/// `start` is in frames; `gain` scales the instrument's volume; `seed` varies the noise.
void RenderNote(Buffer& out, const InstrumentDesc& ins, int64_t start, float freq, float freqEnd, float hold, float gain,
                uint32_t seed);

/// Seconds a note lasts including its release.
float NoteLength(const InstrumentDesc& ins, float hold);

/// MIDI note number of a name like "C4", "F#5", "Bb3" (C4 = 60); -1 when it is not a note.
int NoteNumber(std::string_view name);
float NoteFrequency(int midi);

/// A stereo room: a few combs and all-passes per side. On a looping buffer it runs twice so the
/// tail of the end rings into the start.
void Reverb(Buffer& buf, float wet);
/// Feedback echo of `delaySeconds`, same looping rule.
void Echo(Buffer& buf, float delaySeconds, float level, float feedback);
/// Subtracts each channel's mean: a loop is periodic, so this is exact DC removal and keeps the seam.
void RemoveDc(Buffer& buf);
/// Gentle tanh saturation that evens out peaks before normalising (memoryless, so loops stay seamless).
void Saturate(Buffer& buf, float drive);
/// Scales so the largest magnitude becomes `peakDb` dBFS. Silent buffers are left alone.
void Normalize(Buffer& buf, float peakDb);
/// Fades the last `seconds` to zero (one-shot effects end exactly on silence).
void FadeOutEnd(Buffer& buf, float seconds);

}  // namespace audio
