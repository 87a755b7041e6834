// Every sound item the game plays exists and is fit to play: right format and length, audible,
// never clipping, effects ending on silence, music looping without a click; and WAV images that
// SDL reads back.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/TempDir.h"
#include "services/audio/SoundLibrary.h"

namespace audio {
namespace {

// Loads and renders the whole sound set once, then measures the finished 16-bit samples. Names are
// checked first; levels, lengths and edges follow, with one set of limits for mono effects and
// another for stereo loops. Levels are in decibels relative to full scale, so 0 is the loudest
// value and quieter sounds are negative. The WAV test compares the library's file image with the
// samples it was made from, and the last test loads faulty descriptions into a library of its own.
const std::string kAudio = std::string(VARNHOLD_ASSET_DIR) + "/audio";

// Lists the fixed names and then adds the numbered ones. The skill numbers are padded to two
// digits, as in "sfx_user_skill_07", while the hero attacks are not, as in "sfx_user_hero_atk_3".
std::vector<std::string> RequiredEffects() {
    std::vector<std::string> names{"sfx_ui_click", "sfx_ui_tap", "sfx_ui_wave_switch", "sfx_ui_level_fail", "sfx_ui_level_clear",
                                   "sfx_ui_level_victory", "sfx_ui_hero_select", "sfx_ui_reward_get", "sfx_ui_hero_get",
                                   "sfx_ui_hero_upgrade", "sfx_user_archer_atk", "sfx_user_crossbow_atk", "sfx_user_magic_atk",
                                   "sfx_user_hit", "sfx_user_merge", "sfx_user_spawn", "sfx_user_tower_ballista_atk",
                                   "sfx_user_wall_hit", "sfx_enemy_atk_axe", "sfx_enemy_atk_blunt", "sfx_enemy_atk_spear",
                                   "sfx_enemy_atk_sword", "sfx_enemy_hit", "sfx_enemy_wave_start", "sfx_enemy_destroy",
                                   "sfx_enemy_boss_appear", "sfx_enemy_boss_dead"};
    for (int i = 1; i <= 14; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "sfx_user_skill_%02d", i);
        names.push_back(buf);
    }
    for (int i = 1; i <= 5; ++i) names.push_back("sfx_user_hero_atk_" + std::to_string(i));
    return names;
}

const std::vector<std::string> kMusic{"bgm_01", "bgm_02", "bgm_03", "bgm_04", "bgm_05", "bgm_boss"};

// Takes the largest sample of either sign. A peak of 16384 gives about -6 dB. Silence returns
// -200, because the logarithm of 0 has no finite value.
double PeakDb(const Sound& s) {
    int peak = 0;
    for (int16_t v : s.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak > 0 ? 20 * std::log10(peak / 32767.0) : -200;
}

// Averages the squares over all samples, both channels together for stereo. A level of one tenth
// of full scale gives -20 dB. The small constant turns silence into -200, and the divisor of at
// least 1 covers a sound without samples.
double RmsDb(const Sound& s) {
    double sum = 0;
    for (int16_t v : s.samples) sum += static_cast<double>(v) * v;
    return 10 * std::log10(sum / static_cast<double>(std::max<size_t>(s.samples.size(), 1)) / (32767.0 * 32767.0) + 1e-20);
}

class SoundLibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        library_ = std::make_unique<SoundLibrary>();
        loaded_ = library_->Load(kAudio, &errors_);
        // Everything is rendered up front, after Load has supplied the descriptions, so the tests
        // read finished sounds.
        library_->BuildAll();
    }
    static void TearDownTestSuite() { library_.reset(); }
    // A missing sound fails the test by name and yields a lasting empty one, so the caller always
    // has something valid to refer to.
    const Sound& Need(const std::string& name) {
        const Sound* s = library_->Get(name);
        EXPECT_NE(s, nullptr) << name;
        static const Sound empty;
        return s ? *s : empty;
    }
    // Shared by all tests of the fixture; the sounds and WAV images they look at belong to this
    // library and go away with it.
    static std::unique_ptr<SoundLibrary> library_;
    static bool loaded_;
    static std::vector<std::string> errors_;
};
std::unique_ptr<SoundLibrary> SoundLibraryTest::library_;
bool SoundLibraryTest::loaded_ = false;
std::vector<std::string> SoundLibraryTest::errors_;

TEST_F(SoundLibraryTest, DescriptionsParseAndEveryItemExists) {
    EXPECT_TRUE(loaded_);
    for (const auto& e : errors_) ADD_FAILURE() << e;
    for (const auto& n : RequiredEffects()) {
        EXPECT_NE(library_->Get(n), nullptr) << n;
        EXPECT_FALSE(library_->IsMusic(n)) << n;
    }
    for (const auto& n : kMusic) EXPECT_TRUE(library_->IsMusic(n)) << n;
    // Unknown names give null for both the samples and the WAV image, not an empty sound.
    EXPECT_EQ(library_->Get("NONE"), nullptr);
    EXPECT_EQ(library_->Wav("sfx_nothing"), nullptr);
}

TEST_F(SoundLibraryTest, EffectsAreShortAudibleUnclippedAndEndOnSilence) {
    // Goes through the library's own list and not the required one, so an effect added later is
    // held to the same limits.
    for (const auto& n : library_->EffectNames()) {
        const Sound& s = Need(n);
        EXPECT_EQ(s.sampleRate, 44100) << n;
        EXPECT_EQ(s.channels, 1) << n;
        EXPECT_FALSE(s.loop) << n;
        EXPECT_GT(s.Seconds(), 0.03) << n;
        EXPECT_LT(s.Seconds(), 4.0) << n;
        // A limit of -0.9 dB keeps samples below about 29,540 of 32,767. The lower limit of -12 dB
        // asks for a peak of at least about 8,230.
        EXPECT_LE(PeakDb(s), -0.9) << n << " clips";
        EXPECT_GE(PeakDb(s), -12) << n;
        EXPECT_GT(RmsDb(s), -40) << n << " is nearly silent";
        // Must come before front() and back(), which are undefined on an empty vector.
        ASSERT_FALSE(s.samples.empty());
        // The first sample may be up to about 3.7 % of full scale, since a larger jump from
        // silence is heard as a click. The last one has to be exactly 0.
        EXPECT_LT(std::abs(s.samples.front()), 1200) << n << " starts with a click";
        EXPECT_EQ(s.samples.back(), 0) << n;
    }
}

TEST_F(SoundLibraryTest, MusicLoopsAreSeamlessAndSteady) {
    for (const auto& n : kMusic) {
        const Sound& s = Need(n);
        // Asserted because the index arithmetic below assumes two interleaved channels.
        ASSERT_EQ(s.channels, 2) << n;
        EXPECT_EQ(s.sampleRate, 44100) << n;
        EXPECT_TRUE(s.loop) << n;
        EXPECT_GE(s.Seconds(), 20) << n;
        // The hundredth of a second leaves room for rounding: bgm_01 is 16 * 4 * 60 / 96 = 40
        // seconds long.
        EXPECT_LE(s.Seconds(), 40.01) << n;
        EXPECT_NEAR(PeakDb(s), -3, 0.1) << n;
        EXPECT_GT(RmsDb(s), -24) << n;
        // No DC, and the jump from the last frame to the first is no bigger than the signal's own
        // ordinary steps: a loop that ends abruptly (a click) fails this.
        for (int ch = 0; ch < 2; ++ch) {
            double mean = 0;
            std::vector<int> steps;
            size_t frames = s.Frames();
            for (size_t i = 0; i < frames; ++i) {
                // Left and right samples alternate, so frame i of a channel is at i * 2 + ch.
                int v = s.samples[i * 2 + static_cast<size_t>(ch)];
                mean += v;
                if (i > 0) steps.push_back(std::abs(v - s.samples[(i - 1) * 2 + static_cast<size_t>(ch)]));
            }
            // The average has to stay within about 0.3 % of full scale. A constant offset would
            // waste headroom and can click when playback starts or stops.
            EXPECT_LT(std::fabs(mean / static_cast<double>(frames)), 100) << n;
            // Finds the step that 99.9 % of the others do not exceed, without sorting them all.
            // With 1,763,999 steps the index is 1,762,235, so the 1,763 largest jumps, such as
            // drum hits, do not loosen the limit.
            std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 999 / 1000), steps.end());
            int usual = steps[steps.size() * 999 / 1000];
            int seam = std::abs(s.samples[static_cast<size_t>(ch)] - s.samples[(frames - 1) * 2 + static_cast<size_t>(ch)]);
            // A very smooth track could have a tiny usual step, so a jump of up to 64 is accepted
            // in any case.
            EXPECT_LE(seam, std::max(usual, 64)) << n << " channel " << ch;
        }
    }
    // Each track is a whole number of bars at its tempo: bgm_01 is 16 bars at 96 beats a minute.
    EXPECT_EQ(Need("bgm_01").Frames(), static_cast<size_t>(16 * 4 * 60.0 / 96 * 44100));
}

TEST_F(SoundLibraryTest, TracksHaveTheirOwnCharacter) {
    // Different moods: tempo and loudness differ, so no two tracks share both.
    std::vector<std::pair<double, double>> seen;
    for (const auto& n : kMusic) {
        const Sound& s = Need(n);
        // Length is rounded to tenths of a second and loudness to whole decibels, so 40.0 seconds
        // at -18.4 dB becomes (400, -18). Rounding also makes the exact comparison of the pairs
        // meaningful.
        auto key = std::make_pair(std::round(s.Seconds() * 10), std::round(RmsDb(s)));
        EXPECT_EQ(std::count(seen.begin(), seen.end(), key), 0) << n;
        seen.push_back(key);
    }
}

TEST_F(SoundLibraryTest, WavImagesAreReadBackBySdl) {
    for (const std::string n : {"sfx_ui_click", "bgm_05"}) {
        const std::vector<uint8_t>* wav = library_->Wav(n);
        ASSERT_NE(wav, nullptr);
        const Sound& s = Need(n);
        // The header takes 44 bytes and each sample two. The sample count already includes both
        // channels, so it is not multiplied again.
        ASSERT_EQ(wav->size(), 44 + s.samples.size() * 2);
        EXPECT_EQ(std::string(wav->begin(), wav->begin() + 4), "RIFF");
        SDL_AudioSpec spec;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        // SDL reads straight from the vector's memory, which has to stay alive during the call.
        // The argument 1 makes SDL close the stream itself; the decoded buffer is separate and is
        // released with SDL_FreeWAV below.
        ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(wav->data(), static_cast<int>(wav->size())), 1, &spec, &buf, &len), nullptr)
            << SDL_GetError();
        EXPECT_EQ(spec.freq, 44100);
        EXPECT_EQ(spec.channels, s.channels);
        EXPECT_EQ(spec.format, AUDIO_S16LSB);
        // The lengths must agree before memcmp, or it could read past the shorter buffer.
        ASSERT_EQ(len, s.samples.size() * 2);
        EXPECT_EQ(std::memcmp(buf, s.samples.data(), len), 0);
        SDL_FreeWAV(buf);
    }
}

TEST(SoundLibraryLoad, BadDescriptionsNameTheItemAndTheProblem) {
    TempDir temp;  // a name of its own: two copies of the suite may run at once
    const auto& dir = temp.Path();
    // Holds one good effect and two bad ones: "lost" uses an instrument that is not defined and
    // "tune" has a note that does not exist. The temporary stream closes the file at the end of
    // the statement, before it is loaded.
    std::ofstream(dir / "effects.json") << R"({"instruments": {"beep": {"wave": "square"}},
        "effects": [{"name": "ok", "layers": [{"use": "beep", "instrument": {"volume": 0.2}}]},
                    {"name": "lost", "layers": [{"use": "horn"}]},
                    {"name": "tune", "layers": [{"notes": "C5:2 X9:2"}]}]})";
    std::ofstream(dir / "music.json") << R"({"tracks": [{"name": "song", "chords": ["C", "Qm"]}]})";
    SoundLibrary lib;
    std::vector<std::string> errors;
    // Load reports failure if any item is bad, yet goes on through both files, so the three
    // messages checked below come from a single call.
    EXPECT_FALSE(lib.Load(dir.string(), &errors));
    auto mentions = [&](const std::string& what) {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(what) != std::string::npos; });
    };
    EXPECT_TRUE(mentions("lost.layers[0]: unknown instrument \"horn\"")) << ::testing::PrintToString(errors);
    EXPECT_TRUE(mentions("tune: bad note \"X9:2\"")) << ::testing::PrintToString(errors);
    EXPECT_TRUE(mentions("song: bad chord \"Qm\"")) << ::testing::PrintToString(errors);
    // The good item still plays, with the shared instrument refined by its own fields.
    const Sound* ok = lib.Get("ok");
    // Asserted because the level is measured through this pointer next.
    ASSERT_NE(ok, nullptr);
    EXPECT_GT(RmsDb(*ok), -40);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace audio
