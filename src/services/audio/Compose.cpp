/*
 * Turns written music descriptions into float sample buffers. Note lines, chord names and step
 * patterns are parsed into MIDI numbers and step counts, and RenderNote mixes each resulting event
 * into a shared buffer. An effect is measured first so its buffer can hold the longest layer,
 * while a track has a length fixed by tempo and bars and wraps its tails round to the start.
 * Loudness and clean-up passes run last, because they need the complete mix.
 */
#include "services/audio/Compose.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace audio {

namespace {

/// Steps a pattern event lasts: itself plus the '-' that follow it within the pattern.
int HoldSteps(const std::string& p, size_t i) {
    // In "x--." an event at index 0 lasts 3 steps. Counting stops at the end of the string, so a
    // '-' that opens the pattern does not lengthen the last event when the pattern repeats.
    int n = 1;
    for (size_t k = i + 1; k < p.size() && p[k] == '-'; ++k) ++n;
    return n;
}

// Scrambles two numbers into one repeatable value: equal inputs give equal output, so a track
// renders the same every time. Overflow simply wraps, as the arithmetic is unsigned.
uint32_t Mix32(uint32_t a, uint32_t b) {
    uint32_t x = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    return x;
}

}  // namespace

// Splits the name into a root and a quality suffix: "Bbm7" gives root 10 and {0, 3, 7, 10}. An
// unknown suffix returns false after root has been written, so callers must not use the outputs on
// failure.
bool ParseChord(const std::string& name, int& root, std::vector<int>& intervals) {
    if (name.empty()) return false;
    size_t i = 1;
    std::string rootName = name.substr(0, 1);
    if (name.size() > 1 && (name[1] == '#' || name[1] == 'b')) rootName += name[1], i = 2;
    // NoteNumber insists on an octave, so one is added and then removed by the modulo: "Cb"
    // becomes 59, which gives 11.
    int midi = NoteNumber(rootName + "4");
    if (midi < 0) return false;
    root = midi % 12;
    std::string q = name.substr(i);
    // The order of the intervals matters to RenderTrack: its bass '3' takes the second entry and
    // its arpeggio digits index the list.
    if (q.empty()) intervals = {0, 4, 7};
    else if (q == "m") intervals = {0, 3, 7};
    else if (q == "7") intervals = {0, 4, 7, 10};
    else if (q == "m7") intervals = {0, 3, 7, 10};
    else if (q == "maj7") intervals = {0, 4, 7, 11};
    else if (q == "dim") intervals = {0, 3, 6};
    else if (q == "aug") intervals = {0, 4, 8};
    else if (q == "sus4") intervals = {0, 5, 7};
    else if (q == "sus2") intervals = {0, 2, 7};
    else if (q == "add9") intervals = {0, 4, 7, 14};
    else if (q == "m9") intervals = {0, 3, 7, 14};
    else return false;
    return true;
}

// Splits on white space, so a bar sign must stand alone to be skipped. A bad token is reported and
// dropped without leaving a rest, which moves the following notes earlier.
std::vector<std::pair<int, int>> ParseNotes(const std::string& line, std::vector<std::string>* errors) {
    std::vector<std::pair<int, int>> out;
    std::istringstream in(line);
    std::string tok;
    while (in >> tok) {
        if (tok == "|") continue;
        std::string pitch = tok;
        int steps = 2;
        if (auto c = tok.find(':'); c != std::string::npos) {
            pitch = tok.substr(0, c);
            // atoi gives 0 for text that is not a number, so "C5:x" is caught by the length check
            // below.
            steps = std::atoi(tok.c_str() + c + 1);
        }
        if (steps <= 0) {
            if (errors) errors->push_back("bad length in \"" + tok + "\"");
            continue;
        }
        // Here '-' is a rest, whereas in a step pattern it extends the event before it.
        if (pitch == "r" || pitch == "." || pitch == "-") {
            out.push_back({-1, steps});
            continue;
        }
        int midi = NoteNumber(pitch);
        if (midi < 0) {
            if (errors) errors->push_back("bad note \"" + tok + "\"");
            continue;
        }
        out.push_back({midi, steps});
    }
    return out;
}

// Works in two passes: the first finds when the last layer falls silent, the second renders into a
// buffer of that size. Both must time notes alike, or tails would be cut.
Buffer RenderEffect(const EffectDesc& effect) {
    float length = 0.02f;
    for (const auto& l : effect.layers) {
        float end = 0;
        if (!l.notes.empty()) {
            int steps = 0;
            for (auto [n, s] : ParseNotes(l.notes)) steps += s;
            // Rests count as well, since they push later notes back.
            end = l.delay + static_cast<float>(steps) * l.step + std::max(l.instrument.release, 0.002f);
        } else {
            // The last repeat starts after repeat - 1 gaps: 3 repeats 0.1 s apart, held 0.05 s
            // with a 0.1 s release, end at 0.2 + 0.15 = 0.35 s.
            end = l.delay + static_cast<float>(l.repeat - 1) * l.every + NoteLength(l.instrument, l.duration);
        }
        // The extra 10 ms is longer than the 5 ms fade at the end, so the fade does not eat into a
        // note's release.
        length = std::max(length, end + 0.01f);
    }
    Buffer buf(1, static_cast<size_t>(std::ceil(length * kSampleRate)), false);
    // Each note gets its own seed, so repeated noise sounds are not identical copies.
    uint32_t seed = 1;
    for (const auto& l : effect.layers) {
        if (!l.notes.empty()) {
            float t = l.delay;
            for (auto [midi, steps] : ParseNotes(l.notes)) {
                if (midi >= 0) {
                    RenderNote(buf, l.instrument, static_cast<int64_t>(t * kSampleRate), NoteFrequency(midi), 0,
                               static_cast<float>(steps) * l.step * 0.9f, 1, ++seed);
                }
                t += static_cast<float>(steps) * l.step;
            }
            continue;
        }
        // Gain shrinks geometrically: a decayPerRepeat of 0.5 plays the repeats at 1, 0.5 and
        // 0.25.
        float gain = 1;
        for (int r = 0; r < l.repeat; ++r) {
            float t = l.delay + static_cast<float>(r) * l.every;
            RenderNote(buf, l.instrument, static_cast<int64_t>(t * kSampleRate), l.freq, l.freqEnd, l.duration, gain, ++seed);
            gain *= l.decayPerRepeat;
        }
    }
    Normalize(buf, effect.peakDb);
    FadeOutEnd(buf, 0.005f);
    return buf;
}

// Lays every part on a grid of 16 steps per bar and then processes the mix as a loop. At tempo 120
// a step lasts 60 / 120 / 4 = 0.125 s and a bar 2 s.
Buffer RenderTrack(const TrackDesc& track, const std::map<std::string, InstrumentDesc>& kit) {
    const double step = 60.0 / track.tempo / 4.0;
    const int barSteps = 16;
    const int totalSteps = track.bars * barSteps;
    const size_t frames = static_cast<size_t>(std::llround(totalSteps * step * kSampleRate));
    Buffer buf(2, frames, true);
    // Positions are rounded from the absolute step, so rounding errors do not add up over the
    // track.
    auto at = [&](int s) { return static_cast<int64_t>(std::llround(s * step * kSampleRate)); };
    auto chordOf = [&](int bar, int& root, std::vector<int>& iv) {
        // Chords change once per bar and cycle: with 4 chords, bar 5 uses index 1. A missing or
        // unreadable chord falls back to C major, so the intervals are never empty.
        if (track.chords.empty() || !ParseChord(track.chords[static_cast<size_t>(bar) % track.chords.size()], root, iv)) {
            root = 0;
            iv = {0, 4, 7};
        }
    };
    uint32_t seed = 7;
    for (size_t pi = 0; pi < track.parts.size(); ++pi) {
        const PartDesc& part = track.parts[pi];
        // The bar range is half open and clipped to the track; an empty range renders nothing.
        const int from = std::max(0, part.from), to = std::min(track.bars, part.to);
        const float hold = static_cast<float>(step);
        if (part.role == "drums") {
            static const std::pair<const char*, float> pieces[] = {{"kick", 48}, {"snare", 185}, {"hat", 7000}, {"openhat", 7000},
                                                                   {"clap", 1100}, {"tom", 110}};
            // Must stay in the same order as pieces, because k indexes both.
            const std::string* patterns[] = {&part.kick, &part.snare, &part.hat, &part.openhat, &part.clap, &part.tom};
            for (size_t k = 0; k < 6; ++k) {
                const std::string& p = *patterns[k];
                auto ins = kit.find(pieces[k].first);
                if (p.empty() || ins == kit.end()) continue;
                for (int bar = from; bar < to; ++bar) {
                    for (int s = 0; s < barSteps; ++s) {
                        // Indexing by the absolute step lets a pattern drift against the bar: with
                        // 12 characters, step 16 reads index 4.
                        size_t idx = static_cast<size_t>((bar * barSteps + s)) % p.size();
                        char ch = p[idx];
                        if (ch != 'x' && ch != 'o') continue;
                        // There are 6 pieces per part, so a stride of 8 keeps the second input
                        // different for every part and piece.
                        uint32_t h = Mix32(static_cast<uint32_t>(bar * barSteps + s), static_cast<uint32_t>(k + pi * 8));
                        // Varies hits slightly: 'x' lands between 0.92 and just under 1, 'o' at
                        // half of that.
                        float vel = (ch == 'x' ? 1.0f : 0.5f) * (0.92f + 0.08f * static_cast<float>(h % 100) / 100.0f);
                        RenderNote(buf, ins->second, at(bar * barSteps + s), pieces[k].second, 0, hold * 0.5f, vel * part.gain, h);
                    }
                }
            }
            continue;
        }
        if (part.role == "lead") {
            auto notes = ParseNotes(part.notes);
            if (notes.empty()) continue;
            int s = from * barSteps;
            // Repeats the line until the range is full. It ends because ParseNotes returns only
            // positive lengths.
            for (size_t n = 0; s < to * barSteps; n = (n + 1) % notes.size()) {
                auto [midi, len] = notes[n];
                // Cuts the last note at the end of the range: a length of 8 with 4 steps left
                // sounds for 4.
                int steps = std::min(len, to * barSteps - s);
                if (midi >= 0) RenderNote(buf, part.instrument, at(s), NoteFrequency(midi), 0, hold * static_cast<float>(steps) * 0.92f, part.gain, ++seed);
                s += len;
            }
            continue;
        }
        for (int bar = from; bar < to; ++bar) {
            int root = 0;
            std::vector<int> iv;
            chordOf(bar, root, iv);
            // Octave 4 with root 9 gives 5 * 12 + 9 = 69, the A at 440 Hz.
            int base = (part.octave + 1) * 12 + root;
            if (part.role == "pad" && part.pattern.empty()) {
                for (int v : iv) {
                    int midi = base + v;
                    // Folds a ninth into the chord's own octave: 14 becomes 2.
                    if (v >= 12) midi -= 12;
                    RenderNote(buf, part.instrument, at(bar * barSteps), NoteFrequency(midi), 0, hold * barSteps * 0.98f, part.gain, ++seed);
                }
                continue;
            }
            const std::string& p = part.pattern;
            if (p.empty()) continue;
            for (int s = 0; s < barSteps; ++s) {
                size_t idx = static_cast<size_t>(bar * barSteps + s) % p.size();
                char ch = p[idx];
                if (ch == '.' || ch == '-') continue;
                float len = hold * static_cast<float>(HoldSteps(p, idx)) * 0.9f;
                std::vector<int> midis;
                if (part.role == "bass") {
                    // '3' follows the chord's second interval; the other letters are fixed
                    // distances. -100 lies outside the usable offsets and marks an unknown
                    // character.
                    int off = ch == 'R' ? 0 : ch == '3' ? iv[1] : ch == '5' ? 7 : ch == 'O' ? 12 : ch == '7' ? 10 : ch == '4' ? 5 : -100;
                    if (off == -100) continue;
                    midis.push_back(base + off);
                } else if (part.role == "arp") {
                    if (ch < '0' || ch > '9') continue;
                    int i = ch - '0';
                    int n = static_cast<int>(iv.size());
                    // Digits past the chord's size climb an octave: on a triad, '4' is entry 1
                    // plus 12, so 16 semitones above the base in a major chord.
                    midis.push_back(base + iv[static_cast<size_t>(i % n)] + 12 * (i / n));
                } else {  // chord stabs, and pads with a rhythm
                    if (ch != 'x' && ch != 'o') continue;
                    for (int v : iv) midis.push_back(base + (v >= 12 ? v - 12 : v));
                }
                float vel = ch == 'o' ? 0.6f : 1.0f;
                for (int m : midis) RenderNote(buf, part.instrument, at(bar * barSteps + s), NoteFrequency(m), 0, len, vel * part.gain, ++seed);
            }
        }
    }
    // Echo and reverb go before saturation so that their tails are shaped with the notes.
    // Normalize comes last because the steps before it move the peak.
    Echo(buf, static_cast<float>(step * 3), track.echo, 0.35f);
    Reverb(buf, track.reverb);
    Saturate(buf, 1.3f);
    RemoveDc(buf);
    Normalize(buf, track.peakDb);
    return buf;
}

}  // namespace audio
