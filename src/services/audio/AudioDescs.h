// Records of the sound descriptions in assets/audio/*.json: instruments, effects and music tracks.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/JsonFwd.h"

namespace audio {

struct FilterDesc {
    std::string type = "none";  // none, lowpass, highpass, bandpass
    float cutoff = 2000;        // Hz at the note's start
    float cutoffEnd = 0;        // Hz at the note's end (exponential glide); 0 = stays at cutoff
    float q = 0.7f;             // resonance
    template <class V>
    void Reflect(V& v) {
        v.Field("type", type), v.Field("cutoff", cutoff, {.min = 10, .max = 20000});
        v.Field("cutoffEnd", cutoffEnd, {.min = 0, .max = 20000}), v.Field("q", q, {.min = 0.3, .max = 20});
    }
};

/// A voice: oscillator (plus noise and a detuned twin), envelope, filter, pitch glide, vibrato.
struct InstrumentDesc {
    std::string wave = "sine";  // sine, square, saw, triangle, noise
    float duty = 0.5f;          // square: pulse width
    float noise = 0;            // 0..1 noise mixed into the oscillator
    float detune = 0;           // cents of a second, detuned oscillator; 0 = none
    float sub = 0;              // 0..1 sine one octave below
    float attack = 0.005f, decay = 0.1f, sustain = 0.7f, release = 0.1f;  // seconds; sustain is a level
    float volume = 0.5f;
    float pan = 0;              // -1 left … 1 right (music only)
    float pitchFrom = 0;        // semitones above the note at its start, gliding to it …
    float pitchTime = 0.05f;    // … in this many seconds
    float vibrato = 0;          // depth in semitones
    float vibratoRate = 5;      // Hz
    float bits = 0;             // > 0: quantize to this many bits (a crunchy, retro colour)
    FilterDesc filter;
    template <class V>
    void Reflect(V& v) {
        v.Field("wave", wave), v.Field("duty", duty, {.min = 0.05, .max = 0.95}), v.Field("noise", noise, {.min = 0, .max = 1});
        v.Field("detune", detune), v.Field("sub", sub, {.min = 0, .max = 1});
        v.Field("attack", attack, {.min = 0, .max = 10}), v.Field("decay", decay, {.min = 0, .max = 10});
        v.Field("sustain", sustain, {.min = 0, .max = 1}), v.Field("release", release, {.min = 0, .max = 10});
        v.Field("volume", volume, {.min = 0, .max = 4}), v.Field("pan", pan, {.min = -1, .max = 1});
        v.Field("pitchFrom", pitchFrom), v.Field("pitchTime", pitchTime, {.min = 0.001, .max = 10});
        v.Field("vibrato", vibrato), v.Field("vibratoRate", vibratoRate), v.Field("bits", bits, {.min = 0, .max = 16});
        v.Field("filter", filter);
    }
};

/// One layer of an effect: an instrument playing one swept tone, or a note line, possibly repeated.
struct EffectLayerDesc {
    std::string use;            // name of a shared instrument; fields below refine it
    InstrumentDesc instrument;
    float freq = 440;           // Hz at the start …
    float freqEnd = 0;          // … and at the end (exponential); 0 = no sweep
    float duration = 0.2f;      // seconds the note is held (release comes after)
    float delay = 0;            // seconds after the effect's start
    int repeat = 1;             // how many times, `every` seconds apart, each a little quieter
    float every = 0.1f;
    float decayPerRepeat = 0.8f;
    std::string notes;          // instead of freq: "C5:1 E5:1 G5:2" (lengths in steps)
    float step = 0.08f;         // seconds per step of `notes`
    template <class V>
    void Reflect(V& v) {
        v.Field("use", use), v.Field("instrument", instrument), v.Field("freq", freq, {.min = 1, .max = 20000});
        v.Field("freqEnd", freqEnd, {.min = 0, .max = 20000}), v.Field("duration", duration, {.min = 0.001, .max = 30});
        v.Field("delay", delay, {.min = 0, .max = 30}), v.Field("repeat", repeat, {.min = 1, .max = 64});
        v.Field("every", every, {.min = 0.001, .max = 10}), v.Field("decayPerRepeat", decayPerRepeat, {.min = 0, .max = 1});
        v.Field("notes", notes), v.Field("step", step, {.min = 0.01, .max = 4});
    }
};

struct EffectDesc {
    std::string name;
    float peakDb = -3;  // the loudest sample after rendering, in dBFS
    std::vector<EffectLayerDesc> layers;
    template <class V>
    void Reflect(V& v) { v.Field("name", name), v.Field("peakDb", peakDb, {.min = -40, .max = -0.1}), v.Field("layers", layers); }
};

/// A part of a music track. Roles: pad, chord, bass, arp, lead, drums.
struct PartDesc {
    std::string role = "pad";
    std::string use;              // shared instrument name
    InstrumentDesc instrument;
    int octave = 4;
    std::string pattern;          // 16 steps a bar (or a multiple); meaning per role, see the docs
    std::string notes;            // lead: "E5:2 D5:2 r:4 …" (lengths in steps), repeated to fill the track
    int from = 0, to = 1000;      // bars in which the part plays: [from, to)
    float gain = 1;
    // drums: one pattern per piece
    std::string kick, snare, hat, openhat, clap, tom;
    template <class V>
    void Reflect(V& v) {
        v.Field("role", role), v.Field("use", use), v.Field("instrument", instrument), v.Field("octave", octave);
        v.Field("pattern", pattern), v.Field("notes", notes), v.Field("from", from), v.Field("to", to);
        v.Field("gain", gain), v.Field("kick", kick), v.Field("snare", snare), v.Field("hat", hat);
        v.Field("openhat", openhat), v.Field("clap", clap), v.Field("tom", tom);
    }
};

struct TrackDesc {
    std::string name;
    float tempo = 120;              // beats per minute; a step is a quarter of a beat
    int bars = 16;
    std::vector<std::string> chords;  // one a bar, repeated to fill the track
    float reverb = 0.2f;            // wet level
    float echo = 0.15f;             // dotted-eighth echo level
    float peakDb = -3;
    std::vector<PartDesc> parts;
    template <class V>
    void Reflect(V& v) {
        v.Field("name", name), v.Field("tempo", tempo, {.min = 30, .max = 300}), v.Field("bars", bars, {.min = 1, .max = 128});
        v.Field("chords", chords), v.Field("reverb", reverb, {.min = 0, .max = 1}), v.Field("echo", echo, {.min = 0, .max = 0.9});
        v.Field("peakDb", peakDb, {.min = -40, .max = -0.1}), v.Field("parts", parts);
    }
};

struct EffectFile {
    std::map<std::string, InstrumentDesc> instruments;
    std::vector<EffectDesc> effects;
    template <class V>
    void Reflect(V& v) { v.Field("instruments", instruments), v.Field("effects", effects); }
};

struct MusicFile {
    std::map<std::string, InstrumentDesc> instruments;  // includes the drum pieces: kick, snare, hat, …
    std::vector<TrackDesc> tracks;
    template <class V>
    void Reflect(V& v) { v.Field("instruments", instruments), v.Field("tracks", tracks); }
};

}  // namespace audio
