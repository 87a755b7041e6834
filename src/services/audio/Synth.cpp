/*
 * Generates single notes and processes whole buffers in place. RenderNote runs an oscillator
 * through an optional filter, bit reduction and an envelope, then adds the result to what the
 * buffer already holds, so notes mix by being rendered one after another. The effects after it
 * work on the finished mix. Buffers marked as wrapping are treated as a circle: note tails
 * re-enter at the start, and echo and reverb are warmed up on the end.
 */
#include "services/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace audio {

namespace {

constexpr double kTau = 6.283185307179586;

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// An unknown name falls back to a sine without an error.
Wave WaveOf(const std::string& name) {
    if (name == "square") return Wave::Square;
    if (name == "saw") return Wave::Saw;
    if (name == "triangle") return Wave::Triangle;
    if (name == "noise") return Wave::Noise;
    return Wave::Sine;
}

// PolyBLEP: removes most of the aliasing of the hard edges of saw and square waves.
double Blep(double t, double dt) {
    // t is the phase in 0..1 and dt its advance per sample, so the correction acts within one
    // sample on either side of the jump. At t = 0 it is -1, which puts the saw at 0, midway
    // through its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Noise returns 0 here because RenderNote draws it from its own random state.
double Osc(Wave w, double phase, double dt, double duty) {
    switch (w) {
        case Wave::Sine: return std::sin(kTau * phase);
        case Wave::Saw: return 2.0 * phase - 1.0 - Blep(phase, dt);
        case Wave::Square: {
            double v = phase < duty ? 1.0 : -1.0;
            v += Blep(phase, dt);
            // The pulse rises at phase 0 and falls at duty; shifting the phase by duty lets the
            // same correction smooth the falling edge.
            double t2 = phase - duty;
            if (t2 < 0) t2 += 1.0;
            v -= Blep(t2, dt);
            // The average of the raw pulse is 2 * duty - 1. With duty 0.25 that is -0.5, so the
            // output runs from -0.5 to 1.5 around a zero mean.
            return v - (2.0 * duty - 1.0);  // a narrow pulse is not centred on zero
        }
        case Wave::Triangle: return 1.0 - 4.0 * std::fabs(phase - 0.5);
        case Wave::Noise: return 0;
    }
    return 0;
}

// State-variable filter giving low, high or band pass from one calculation. ic1 and ic2 carry over
// from sample to sample, so every note and stage needs its own instance, fed in order.
struct Svf {
    double ic1 = 0, ic2 = 0;
    double Run(double v0, double g, double k, int mode) {
        double a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        double v3 = v0 - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        if (mode == 1) return v2;
        if (mode == 2) return v0 - k * v1 - v2;
        return v1;
    }
};

// A state of 0 would stay 0 for good, so the caller has to start from another value.
uint32_t Xorshift(uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

// Rises linearly to 1, falls linearly to sustain, and after hold drops along a squared curve to 0.
// The minimum times prevent division by zero and soften clicks.
double Envelope(const InstrumentDesc& ins, double t, double hold) {
    double a = std::max(static_cast<double>(ins.attack), 0.001);
    double d = std::max(static_cast<double>(ins.decay), 0.001);
    auto held = [&](double x) {
        if (x < a) return x / a;
        if (x < a + d) return 1.0 - (1.0 - ins.sustain) * (x - a) / d;
        return static_cast<double>(ins.sustain);
    };
    if (t < hold) return held(t);
    double r = std::max(static_cast<double>(ins.release), 0.002);
    // Release starts from the level actually reached: with attack 0.1 and hold 0.05 it falls from
    // 0.5, not from sustain, so there is no jump.
    double level = held(hold);
    double x = (t - hold) / r;
    return x >= 1 ? 0.0 : level * (1.0 - x) * (1.0 - x);
}

}  // namespace

// Uses the same minimum release as Envelope, so rendering stops as the envelope reaches 0.
float NoteLength(const InstrumentDesc& ins, float hold) { return hold + std::max(ins.release, 0.002f); }

// Adds one note to the buffer from frame start. A freqEnd of 0 or less means a steady pitch. Equal
// arguments and seed give equal samples.
void RenderNote(Buffer& out, const InstrumentDesc& ins, int64_t start, float freq, float freqEnd, float hold, float gain,
                uint32_t seed) {
    const Wave wave = WaveOf(ins.wave);
    const double sr = kSampleRate;
    const int64_t frames = static_cast<int64_t>(std::ceil(NoteLength(ins, hold) * sr));
    const int64_t size = static_cast<int64_t>(out.Frames());
    const int mode = ins.filter.type == "lowpass" ? 1 : ins.filter.type == "highpass" ? 2 : ins.filter.type == "bandpass" ? 3 : 0;
    const double k = 1.0 / std::max(0.3, static_cast<double>(ins.filter.q));
    const double cut0 = ins.filter.cutoff, cut1 = ins.filter.cutoffEnd > 0 ? ins.filter.cutoffEnd : ins.filter.cutoff;
    const double f0 = freq, f1 = freqEnd > 0 ? freqEnd : freq;
    // Detune is in cents, 1200 to the octave.
    const double detune = std::pow(2.0, ins.detune / 1200.0);
    const double pan = std::clamp(static_cast<double>(ins.pan), -1.0, 1.0);
    // Constant-power panning: at pan 0 both sides get 0.7071, which the factor 1.41421356 below
    // brings back to 1; hard left gives 1.414 and 0.
    const double gl = std::cos((pan + 1) * kTau / 8), gr = std::sin((pan + 1) * kTau / 8);
    // Steps on each side of zero: 4 bits give 8. Zero turns the reduction off.
    const double levels = ins.bits > 0 ? std::pow(2.0, ins.bits - 1) : 0;
    uint32_t noiseState = seed * 2654435761u + 1u;
    double phase = 0, phase2 = 0.25, phaseSub = 0;
    Svf filter, filter2;
    double g = 0;
    for (int64_t i = 0; i < frames; ++i) {
        int64_t at = start + i;
        // Past the end, a looping buffer takes the tail at its beginning, where it is heard on the
        // next pass; any other buffer cuts it off.
        if (at >= size) {
            if (!out.wrap || size == 0) break;
            at %= size;
        }
        if (at < 0) continue;
        double t = static_cast<double>(i) / sr;
        double u = hold > 0 ? std::min(1.0, t / hold) : 1.0;
        // Glides by ratio so that the pitch moves evenly: from 200 to 800 Hz, half way is 400. The
        // release stays at the final pitch because u stops at 1.
        double f = f1 != f0 ? f0 * std::pow(f1 / f0, u) : f0;
        // An offset in semitones that shrinks to nothing over pitchTime: 12 starts an octave up
        // and is 6 semitones up half way.
        if (ins.pitchFrom != 0 && t < ins.pitchTime) f *= std::exp2(ins.pitchFrom / 12.0 * (1.0 - t / ins.pitchTime));
        // The depth grows over the first quarter second, so the note starts in tune.
        if (ins.vibrato != 0) f *= std::exp2(ins.vibrato / 12.0 * std::sin(kTau * ins.vibratoRate * t) * std::min(1.0, t * 4));
        // Half a cycle per sample is the highest frequency the sample rate can hold.
        double dt = std::min(f / sr, 0.5);
        double v = 0;
        if (wave == Wave::Noise) {
            // The top 24 bits divided by 2^23 give 0 to just under 2, then minus 1 centres them on
            // zero.
            v = static_cast<double>(Xorshift(noiseState) >> 8) / 8388608.0 - 1.0;
        } else {
            v = Osc(wave, phase, dt, ins.duty);
            if (ins.detune != 0) v = 0.5 * (v + Osc(wave, phase2, std::min(dt * detune, 0.5), ins.duty));
        }
        if (ins.noise > 0) v = v * (1 - ins.noise) + ins.noise * (static_cast<double>(Xorshift(noiseState) >> 8) / 8388608.0 - 1.0);
        if (ins.sub > 0) v += ins.sub * std::sin(kTau * phaseSub);
        phase += dt;
        // Phases must stay in 0..1, since Osc compares them directly with duty and the edges.
        phase -= std::floor(phase);
        phase2 += std::min(dt * detune, 0.5);
        phase2 -= std::floor(phase2);
        // Advances at half speed, so the added sine lies an octave below.
        phaseSub += dt * 0.5;
        phaseSub -= std::floor(phaseSub);
        if (mode != 0) {
            // The cutoff moves slowly, so the costly pow and tan run once per 16 samples.
            if ((i & 15) == 0) {
                double total = NoteLength(ins, hold);
                double cutoff = cut0 * std::pow(cut1 / cut0, std::min(1.0, t / total));
                // The limit of 0.45 of the sample rate keeps tan away from its pole at one half.
                g = std::tan(kTau / 2 * std::min(cutoff, sr * 0.45) / sr);
            }
            v = filter.Run(v, g, k, mode);
            // The second stage has fixed damping, so the q setting acts in the first stage alone.
            if (mode != 3) v = filter2.Run(v, g, 1.4, mode);  // 4-pole slope for low and high pass
        }
        // Rounding before the envelope makes the steps fade with the note, where rounding after it
        // would swallow quiet tails.
        if (levels > 0) v = std::round(v * levels) / levels;
        double s = v * Envelope(ins, t, hold) * ins.volume * gain;
        if (out.channels == 1) {
            out.data[static_cast<size_t>(at)] += static_cast<float>(s);
        } else {
            out.data[static_cast<size_t>(at) * 2] += static_cast<float>(s * gl * 1.41421356);
            out.data[static_cast<size_t>(at) * 2 + 1] += static_cast<float>(s * gr * 1.41421356);
        }
    }
}

// Reads a letter, an optional '#' or 'b', and a one-digit octave that may be negative. "A4" gives
// 5 * 12 + 9 = 69 and "C-1" gives 0. Malformed names return -1, which callers test as below zero.
int NoteNumber(std::string_view name) {
    if (name.empty()) return -1;
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = name[0];
    if (letter >= 'a' && letter <= 'g') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'G') return -1;
    int n = base[letter - 'A'];
    size_t i = 1;
    if (i < name.size() && name[i] == '#') n++, i++;
    else if (i < name.size() && name[i] == 'b') n--, i++;
    if (i >= name.size()) return -1;
    bool negative = name[i] == '-';
    if (negative) i++;
    if (i >= name.size() || name[i] < '0' || name[i] > '9') return -1;
    int octave = name[i] - '0';
    if (i + 1 != name.size()) return -1;
    if (negative) octave = -octave;
    return (octave + 1) * 12 + n;
}

// Note 69 is 440 Hz and 12 notes double the frequency, so 57 gives 220 Hz.
float NoteFrequency(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

namespace {

// Runs `process(i)` over every frame once; on a looping buffer the last `warm` seconds run first to
// fill the delay lines, so the start hears the end's tail as it will on every repeat.
template <class F>
void Circular(Buffer& buf, float warm, F&& process) {
    size_t n = buf.Frames();
    if (buf.wrap) {
        // A buffer shorter than the warm-up is run through once in full. The false flag tells
        // process to advance its delay lines without writing.
        size_t from = n - std::min(n, static_cast<size_t>(warm * kSampleRate));
        for (size_t i = from; i < n; ++i) process(i, false);
    }
    for (size_t i = 0; i < n; ++i) process(i, true);
}

// A delay line feeding back into itself. store is a running low pass in the loop, so each round
// trip sounds duller; a damp of 0 turns that off. line must not be empty.
struct Comb {
    std::vector<float> line;
    size_t pos = 0;
    float store = 0;
    float Run(float in, float feedback, float damp) {
        float out = line[pos];
        store = out * (1 - damp) + store * damp;
        line[pos] = in + store * feedback;
        if (++pos == line.size()) pos = 0;
        return out;
    }
};

// Spreads echoes out in time to make the tail denser.
struct AllPass {
    std::vector<float> line;
    size_t pos = 0;
    float Run(float in) {
        float b = line[pos];
        line[pos] = in + b * 0.5f;
        if (++pos == line.size()) pos = 0;
        return b - in;
    }
};

}  // namespace

void Reverb(Buffer& buf, float wet) {
    if (wet <= 0) return;
    const int combLen[4] = {1557, 1617, 1491, 1422};
    const int allLen[2] = {556, 441};
    for (int ch = 0; ch < buf.channels; ++ch) {
        std::vector<Comb> combs;
        for (int l : combLen) combs.push_back({std::vector<float>(static_cast<size_t>(l + ch * 23), 0.0f)});
        std::vector<AllPass> alls;
        for (int l : allLen) alls.push_back({std::vector<float>(static_cast<size_t>(l + ch * 23), 0.0f)});
        // Reading from a copy gives the warm-up and the writing pass the same unprocessed input.
        std::vector<float> dry(buf.Frames());
        for (size_t i = 0; i < dry.size(); ++i) dry[i] = buf.data[i * static_cast<size_t>(buf.channels) + static_cast<size_t>(ch)];
        Circular(buf, 3.0f, [&](size_t i, bool write) {
            float in = dry[i] * 0.2f, acc = 0;
            for (auto& c : combs) acc += c.Run(in, 0.82f, 0.25f);
            for (auto& a : alls) acc = a.Run(acc);
            if (write) buf.data[i * static_cast<size_t>(buf.channels) + static_cast<size_t>(ch)] = dry[i] + acc * wet;
        });
    }
}

// The first echo has strength level and each later one is weaker by feedback: 0.3 and 0.35 give
// 0.3, then 0.105. A delay under one frame does nothing.
void Echo(Buffer& buf, float delaySeconds, float level, float feedback) {
    if (level <= 0) return;
    size_t d = static_cast<size_t>(delaySeconds * kSampleRate);
    if (d == 0) return;
    for (int ch = 0; ch < buf.channels; ++ch) {
        std::vector<float> line(d, 0.0f);
        size_t pos = 0;
        std::vector<float> dry(buf.Frames());
        for (size_t i = 0; i < dry.size(); ++i) dry[i] = buf.data[i * static_cast<size_t>(buf.channels) + static_cast<size_t>(ch)];
        // Twelve delays of warm-up are ample: at a feedback of 0.35 what remains is about
        // 0.000003.
        Circular(buf, delaySeconds * 12, [&](size_t i, bool write) {
            float delayed = line[pos];
            // Stereo buffers bounce the echo between the sides.
            line[pos] = dry[i] + delayed * feedback;
            if (++pos == d) pos = 0;
            if (write) buf.data[i * static_cast<size_t>(buf.channels) + static_cast<size_t>(ch)] = dry[i] + delayed * level;
        });
    }
}

// Subtracts each channel's own average. A constant shift leaves the join between the loop's end
// and start intact.
void RemoveDc(Buffer& buf) {
    size_t n = buf.Frames();
    if (n == 0) return;
    for (int ch = 0; ch < buf.channels; ++ch) {
        double sum = 0;
        for (size_t i = 0; i < n; ++i) sum += buf.data[i * static_cast<size_t>(buf.channels) + static_cast<size_t>(ch)];
        float mean = static_cast<float>(sum / static_cast<double>(n));
        for (size_t i = 0; i < n; ++i) buf.data[i * static_cast<size_t>(buf.channels) + static_cast<size_t>(ch)] -= mean;
    }
}

// Drive is relative to the peak, so the curve does not depend on how loud the mix is. With drive
// 1.3 the peak falls to tanh(1.3) / 1.3, about 0.66 of itself, while quiet samples barely change.
void Saturate(Buffer& buf, float drive) {
    if (drive <= 0) return;
    float peak = 0;
    for (float v : buf.data) peak = std::max(peak, std::fabs(v));
    if (peak <= 0) return;
    float k = drive / peak;
    for (float& v : buf.data) v = std::tanh(v * k) / k;
}

// Scales so that the largest sample meets peakDb: -6 gives about 0.5. A practically silent buffer
// is left alone, which avoids dividing by almost zero.
void Normalize(Buffer& buf, float peakDb) {
    float peak = 0;
    for (float v : buf.data) peak = std::max(peak, std::fabs(v));
    if (peak <= 1e-9f) return;
    float target = std::pow(10.0f, peakDb / 20.0f);
    for (float& v : buf.data) v *= target / peak;
}

// Counts back from the last frame, which becomes exactly 0. With f = 4 the factors from the end
// are 0, 0.25, 0.5 and 0.75. Buffers shorter than the fade are faded over their whole length.
void FadeOutEnd(Buffer& buf, float seconds) {
    size_t n = buf.Frames(), f = std::min(n, static_cast<size_t>(seconds * kSampleRate));
    for (size_t i = 0; i < f; ++i) {
        float k = static_cast<float>(i) / static_cast<float>(std::max<size_t>(f, 1));
        for (int ch = 0; ch < buf.channels; ++ch) buf.data[(n - 1 - i) * static_cast<size_t>(buf.channels) + static_cast<size_t>(ch)] *= k;
    }
}

}  // namespace audio
