// Effects and music tracks rendered from their descriptions (instruments already resolved).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "services/audio/AudioDescs.h"
#include "services/audio/Synth.h"

namespace audio {

/// A one-shot effect, mono, normalised to its peak and ending on silence.
Buffer RenderEffect(const EffectDesc& effect);
/// A seamless music loop, stereo, exactly `bars` long. `kit` holds the drum pieces by name.
Buffer RenderTrack(const TrackDesc& track, const std::map<std::string, InstrumentDesc>& kit);

/// Intervals (semitones above the root) and root note of a chord name like "Am", "G7", "Fmaj7", "Bbsus4".
bool ParseChord(const std::string& name, int& root, std::vector<int>& intervals);

/// A note line "C5:2 r:4 E5" (lengths in steps, default 2) as (midi or -1 for a rest, steps) pairs.
std::vector<std::pair<int, int>> ParseNotes(const std::string& line, std::vector<std::string>* errors = nullptr);

}  // namespace audio
