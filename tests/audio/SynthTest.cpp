// Synthesizer building blocks: notes and chords by name, what an oscillator, envelope and filter
// produce, and that loop buffers carry a note across their seam.
#include <gtest/gtest.h>

#include <cmath>

#include "services/audio/Compose.h"
#include "services/audio/Synth.h"

namespace audio {
namespace {

// Renders single notes into float buffers and measures what comes out, with no sound files
// involved. Pitch is read from the number of sign changes and loudness from the root mean square,
// both over windows chosen to avoid the parts of the note that are still changing. This helper
// supplies the neutral instrument for that: a nearly instant attack and decay, full sustain and
// half volume, so a test only sets the field it is about. Loop buffers are checked separately,
// because sound that runs past their end has to reappear at the start.
InstrumentDesc Plain(const char* wave) {
    InstrumentDesc ins;
    ins.wave = wave;
    ins.attack = 0.001f;
    ins.decay = 0.001f;
    ins.sustain = 1;
    ins.release = 0.01f;
    ins.volume = 0.5f;
    return ins;
}

// A steady tone changes sign twice per cycle, so 440 Hz gives 880 per second. Zero counts as
// positive. Neighbouring values are compared, which is only meaningful for one channel.
int ZeroCrossings(const Buffer& b, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += (b.data[i - 1] < 0) != (b.data[i] < 0) ? 1 : 0;
    return n;
}

// The range excludes its end and must not be empty, as its length is the divisor. A sine of
// amplitude 0.5 gives about 0.354.
double Rms(const Buffer& b, size_t from, size_t to) {
    double s = 0;
    for (size_t i = from; i < to; ++i) s += b.data[i] * b.data[i];
    return std::sqrt(s / static_cast<double>(to - from));
}

TEST(Notes, NamesMapToMidiNumbersAndFrequencies) {
    // The number is (octave + 1) * 12 plus the semitone, so F#5 is 6 * 12 + 6 = 78 and Bb3 is 4 *
    // 12 + 10 = 58. Failure is -1 because 0 is a real note, C-1. The octave is required, and a
    // lower-case letter is accepted.
    const std::pair<const char*, int> cases[] = {{"C4", 60}, {"A4", 69}, {"F#5", 78}, {"Bb3", 58}, {"C-1", 0}, {"b2", 47},
                                                 {"H4", -1}, {"C", -1}, {"C#", -1}, {"C44", -1}, {"", -1}};
    for (auto [name, midi] : cases) EXPECT_EQ(NoteNumber(name), midi) << name;
    EXPECT_FLOAT_EQ(NoteFrequency(69), 440.0f);
    EXPECT_NEAR(NoteFrequency(60), 261.63f, 0.01f);
}

TEST(Notes, ChordsAndNoteLinesParse) {
    struct Case {
        const char* name;
        int root;
        std::vector<int> intervals;
    };
    // The root counts semitones up from C and the intervals count up from the root, so Bbmaj7 has
    // root 10 and adds 0, 4, 7 and 11.
    const Case cases[] = {{"C", 0, {0, 4, 7}}, {"Am", 9, {0, 3, 7}}, {"G7", 7, {0, 4, 7, 10}}, {"Bbmaj7", 10, {0, 4, 7, 11}},
                          {"F#dim", 6, {0, 3, 6}}, {"Dsus4", 2, {0, 5, 7}}};
    for (const auto& k : cases) {
        int root = -1;
        std::vector<int> iv;
        ASSERT_TRUE(ParseChord(k.name, root, iv)) << k.name;
        EXPECT_EQ(root, k.root) << k.name;
        EXPECT_EQ(iv, k.intervals) << k.name;
    }
    int root;
    std::vector<int> iv;
    for (const char* bad : {"", "X", "Cmaj13", "Hm"}) EXPECT_FALSE(ParseChord(bad, root, iv)) << bad;

    std::vector<std::string> errors;
    // The bar line is skipped, r is a rest stored as -1, and E5 without a length comes out as 2.
    // The unknown note and the zero length are dropped with one error each, which leaves three
    // notes.
    auto notes = ParseNotes("C5:4 | r:2 E5 Q9:2 D5:0", &errors);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0], (std::pair<int, int>{72, 4}));
    EXPECT_EQ(notes[1], (std::pair<int, int>{-1, 2}));
    EXPECT_EQ(notes[2], (std::pair<int, int>{76, 2}));
    EXPECT_EQ(errors.size(), 2u);
}

TEST(Voices, OscillatorsPlayTheirPitchWithoutOffset) {
    for (const char* wave : {"sine", "square", "saw", "triangle"}) {
        Buffer b(1, kSampleRate, false);
        InstrumentDesc ins = Plain(wave);
        ins.duty = 0.25f;  // an off-centre pulse must still average to zero
        RenderNote(b, ins, 0, 440, 0, 0.9f, 1, 1);
        // Measures from 0.1 to 0.8 seconds, clear of the attack and of the release that starts at
        // 0.9. In these 0.7 seconds 440 Hz crosses zero about 616 times.
        size_t from = kSampleRate / 10, to = kSampleRate * 8 / 10;
        double seconds = static_cast<double>(to - from) / kSampleRate;
        EXPECT_NEAR(ZeroCrossings(b, from, to) / seconds, 880, 880 * 0.02) << wave;
        double mean = 0;
        for (size_t i = from; i < to; ++i) mean += b.data[i];
        EXPECT_NEAR(mean / static_cast<double>(to - from), 0, 0.01) << wave;
        float peak = 0;
        for (float v : b.data) peak = std::max(peak, std::fabs(v));
        // Volume 0.5 with a little band-limiting overshoot; a centred 25 % pulse swings from -0.5 to 1.5.
        float swing = std::string(wave) == "square" ? 1.5f : 1.0f;
        // The limit comes to 0.55 for the other waves and 0.825 for the pulse.
        EXPECT_LE(peak, 0.5f * swing * 1.1f) << wave;
    }
}

TEST(Voices, EnvelopeRisesHoldsAndReleasesToSilence) {
    InstrumentDesc ins = Plain("sine");
    ins.attack = 0.1f;
    ins.decay = 0.1f;
    ins.sustain = 0.5f;
    ins.release = 0.2f;
    Buffer b(1, kSampleRate, false);
    // The note rises until 0.1 s, falls to half by 0.2, holds until 0.5 and is silent from 0.7.
    // The windows below are placed in these stretches.
    RenderNote(b, ins, 0, 1000, 0, 0.5f, 1, 1);
    // Ten milliseconds hold ten full cycles at 1000 Hz, so the level hardly depends on where in a
    // cycle the window starts.
    auto window = [&](double at) { return Rms(b, static_cast<size_t>(at * kSampleRate), static_cast<size_t>((at + 0.01) * kSampleRate)); };
    EXPECT_LT(window(0.0), window(0.09));           // attack rises
    EXPECT_NEAR(window(0.3), 0.5 * 0.5 / std::sqrt(2.0), 0.02);  // sustain level × volume, as RMS of a sine
    EXPECT_LT(window(0.6), window(0.45));           // release falls
    EXPECT_EQ(window(0.75), 0.0);                   // and ends
    EXPECT_FLOAT_EQ(NoteLength(ins, 0.5f), 0.7f);
}

TEST(Voices, PitchSweepsAndFiltersShapeTheSound) {
    Buffer sweep(1, kSampleRate, false);
    RenderNote(sweep, Plain("sine"), 0, 200, 800, 1.0f, 1, 1);
    // 200 → 800 Hz exponentially: about 246 Hz at 0.15 s and 650 Hz at 0.85 s.
    EXPECT_NEAR(ZeroCrossings(sweep, kSampleRate / 10, kSampleRate / 5), 2 * 246 / 10, 4);
    // A tenth of a second at about 650 Hz has 65 cycles and so 130 crossings. The pitch keeps
    // moving inside the window, hence the wider tolerance.
    EXPECT_NEAR(ZeroCrossings(sweep, kSampleRate * 8 / 10, kSampleRate * 9 / 10), 2 * 650 / 10, 6);

    auto level = [](float freq) {
        InstrumentDesc ins = Plain("sine");
        ins.filter.type = "lowpass";
        ins.filter.cutoff = 500;
        Buffer b(1, kSampleRate / 2, false);
        RenderNote(b, ins, 0, freq, 0, 0.4f, 1, 1);
        return Rms(b, kSampleRate / 10, kSampleRate * 3 / 10);
    };
    // 4000 Hz is three octaves above the cutoff and has to come out more than 20 dB below 200 Hz,
    // which passes nearly untouched.
    EXPECT_GT(level(200), 10 * level(4000));
}

TEST(Voices, LoopBuffersCarryANoteAcrossTheSeam) {
    InstrumentDesc ins = Plain("sine");
    // At 44,100 samples a second the note and its release take about 882 samples from 900 on, well
    // past the end at 1000. The plain buffer drops the rest; the loop buffer continues it from
    // index 0.
    Buffer once(1, 1000, false), loop(1, 1000, true);
    RenderNote(once, ins, 900, 440, 0, 0.01f, 1, 1);
    RenderNote(loop, ins, 900, 440, 0, 0.01f, 1, 1);
    EXPECT_EQ(Rms(once, 0, 200), 0.0);
    EXPECT_GT(Rms(loop, 0, 200), 0.1);
}

TEST(Mixing, LoopEffectsRingIntoTheStartAndNormalisingHitsThePeak) {
    Buffer b(2, kSampleRate, true);
    // Note and release last 0.03 s, about 1,323 frames, so they end before the buffer does and the
    // dry start stays silent. The echo comes 4,410 frames later and wraps round to about frame
    // 2,410.
    RenderNote(b, Plain("saw"), kSampleRate - 2000, 220, 0, 0.02f, 1, 1);
    // Echo works in place, so the dry sound is copied first for comparison.
    Buffer dry = b;
    Echo(b, 0.1f, 0.5f, 0.3f);
    // The echo of a note at the very end is heard at the start of the next time round.
    double startDry = 0, startWet = 0;
    for (size_t i = 0; i < 2 * static_cast<size_t>(kSampleRate) / 5; ++i) startDry += std::fabs(dry.data[i]), startWet += std::fabs(b.data[i]);
    EXPECT_EQ(startDry, 0.0);
    EXPECT_GT(startWet, 1.0);
    Reverb(b, 0.3f);
    // Comes last because echo and reverb both change the peak.
    Normalize(b, -3);
    float peak = 0;
    for (float v : b.data) peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(20 * std::log10(peak), -3, 0.01);

    Buffer silent(1, 100, false);
    // Silence has no peak to scale by, so it must stay at exactly 0 and not turn into invalid
    // numbers.
    Normalize(silent, -3);
    for (float v : silent.data) EXPECT_EQ(v, 0.0f);
}

}  // namespace
}  // namespace audio
