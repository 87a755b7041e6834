// The SDL2_mixer service on SDL's dummy driver: real decoding, channels and music stream, no sound card.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <functional>
#include <memory>
#include <numbers>

#include "base/Debug.h"
#include "engine/audio/SdlAudioService.h"
#include "services/audio/Sound.h"
#include "services/audio/SoundLibrary.h"
#include "services/sound/SoundItems.h"

namespace {

/// A short stereo tone as a WAV image, for music without rendering a whole track.
engine::AudioClip Tone(double seconds) {
    audio::Sound sound;
    sound.channels = 2;
    size_t frames = static_cast<size_t>(seconds * sound.sampleRate);
    for (size_t i = 0; i < frames; ++i) {
        auto s = static_cast<int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * static_cast<double>(i) / sound.sampleRate));
        sound.samples.push_back(s);
        sound.samples.push_back(s);
    }
    return engine::ClipFromBytes(audio::EncodeWav(sound));
}

engine::AudioItem Item(std::string name, engine::AudioCategory category, engine::AudioClip clip, int maxInstances = 0) {
    engine::AudioItem item;
    item.name = std::move(name);
    item.category = category;
    item.loop = category == engine::AudioCategory::Music;
    item.maxInstances = maxInstances;
    item.clip = [clip] { return clip; };
    return item;
}

class SdlAudioServiceTest : public ::testing::Test {
protected:
    SdlAudioServiceTest() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        owned_ = engine::SdlAudioService::Open();
        sdl_ = dynamic_cast<engine::SdlAudioService*>(owned_.get());
    }
    engine::SdlAudioService& sdl() { return *sdl_; }

    std::unique_ptr<engine::AudioService> owned_;
    engine::SdlAudioService* sdl_ = nullptr;  // owned_, when the mixer opened
};

TEST_F(SdlAudioServiceTest, SynthesizedItemsLoadPlayAndStop) {
    ASSERT_NE(sdl_, nullptr);
    EXPECT_EQ(sdl().driver(), "dummy");
    ScopedLogCapture log;
    auto library = std::make_shared<audio::SoundLibrary>();
    ASSERT_TRUE(library->Load(std::string(VARNHOLD_ASSET_DIR) + "/audio"));
    EXPECT_GT(RegisterSoundItems(sdl(), library, {}), 0);

    for (const char* name : {"sfx_ui_click", "sfx_user_spawn", "sfx_enemy_boss_appear"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(sdl().Preload(name));
        engine::AudioHandle a = sdl().Play(name);
        engine::AudioHandle b = sdl().Play(name, {.volume = 0.2f});
        EXPECT_TRUE(a);
        EXPECT_TRUE(b);
        EXPECT_NE(a, b);
        EXPECT_EQ(sdl().PlayingCount(name), 2);
        sdl().StopAll(name);
        EXPECT_EQ(sdl().PlayingCount(name), 0);
    }
    // Music goes through the streaming decoder; a short tone keeps the test quick.
    ASSERT_TRUE(sdl().AddItem(Item("bgm_test", engine::AudioCategory::Music, Tone(0.5))));
    ASSERT_TRUE(sdl().PlayMusic("bgm_test", {.volume = 1.0f}));
    ASSERT_NE(sdl().CurrentMusic(), nullptr);
    EXPECT_EQ(sdl().CurrentMusic()->name, "bgm_test");
    sdl().PauseMusic();
    EXPECT_NE(sdl().CurrentMusic(), nullptr);
    sdl().ResumeMusic();
    sdl().Update(1.0 / 60);
    EXPECT_NE(sdl().CurrentMusic(), nullptr);
    sdl().StopMusic();
    EXPECT_EQ(sdl().CurrentMusic(), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(SdlAudioServiceTest, DelaysStartTimesAndOverlapLimits) {
    ASSERT_NE(sdl_, nullptr);
    engine::AudioClip clip = Tone(0.5);
    ASSERT_TRUE(sdl().AddItem(Item("fx", engine::AudioCategory::Effect, clip)));
    ASSERT_TRUE(sdl().AddItem(Item("fx2", engine::AudioCategory::Effect, clip, 2)));

    // Delays wait for Update, and stopping cancels what still waits.
    EXPECT_TRUE(sdl().Play("fx", {.delay = 0.1f}));
    EXPECT_EQ(sdl().PlayingCount("fx"), 0);
    sdl().Update(0.05);
    EXPECT_EQ(sdl().PlayingCount("fx"), 0);
    sdl().Update(0.06);
    EXPECT_EQ(sdl().PlayingCount("fx"), 1);
    sdl().Play("fx", {.delay = 0.1f});
    sdl().StopAll("fx");
    sdl().Update(0.2);
    EXPECT_EQ(sdl().PlayingCount("fx"), 0);

    // A start inside the clip plays; one past its end starts nothing.
    EXPECT_TRUE(sdl().Play("fx", {.startTime = 0.25f}));
    EXPECT_FALSE(sdl().Play("fx", {.startTime = 0.6f}));
    EXPECT_EQ(sdl().PlayingCount("fx"), 1);

    // At the item's limit the oldest instance makes room.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(sdl().Play("fx2"));
    EXPECT_EQ(sdl().PlayingCount("fx2"), 2);

    // Music waits for its delay too, and is current meanwhile.
    ASSERT_TRUE(sdl().AddItem(Item("bgm", engine::AudioCategory::Music, clip)));
    EXPECT_TRUE(sdl().PlayMusic("bgm", {.delay = 0.1f, .startTime = 0.1f}));
    EXPECT_NE(sdl().CurrentMusic(), nullptr);
    sdl().Update(0.2);
    EXPECT_NE(sdl().CurrentMusic(), nullptr);
}

TEST_F(SdlAudioServiceTest, RefusalsAreReportedOnce) {
    ASSERT_NE(sdl_, nullptr);
    ScopedLogCapture log;
    ASSERT_TRUE(sdl().AddItem(Item("fx", engine::AudioCategory::Effect, Tone(0.1))));
    ASSERT_TRUE(sdl().AddItem(Item("broken", engine::AudioCategory::Effect, engine::ClipFromBytes({1, 2, 3}))));
    struct Case {
        const char* what;
        std::function<engine::AudioHandle()> call;
    };
    const Case cases[] = {
        {"unknown effect", [&] { return sdl().Play("nope"); }},
        {"music as effect", [&] { return sdl().PlayMusic("fx"); }},
        {"undecodable clip", [&] { return sdl().Play("broken"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        EXPECT_FALSE(c.call());
        EXPECT_FALSE(c.call());
        EXPECT_EQ(log.Count(LogType::Error), 1);
    }
    EXPECT_EQ(sdl().CurrentMusic(), nullptr);
    EXPECT_FALSE(sdl().AddItem(engine::AudioItem{.name = "no clip"}));

    // The mixer is process-wide: a second service is a silent one.
    std::unique_ptr<engine::AudioService> second = engine::SdlAudioService::Open();
    EXPECT_EQ(dynamic_cast<engine::SdlAudioService*>(second.get()), nullptr);
    EXPECT_FALSE(second->Play("fx"));
}

/// The loudest sample SDL's disk driver wrote while the item played once at `volume`.
int CapturedPeak(const std::string& item, engine::AudioClip clip, float volume) {
    std::filesystem::path file = std::filesystem::temp_directory_path() / ("varnhold-audio-" + std::to_string(getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);  // ms per buffer: fast, and the file stays small
    {
        std::unique_ptr<engine::AudioService> service = engine::SdlAudioService::Open();
        auto* sdl = dynamic_cast<engine::SdlAudioService*>(service.get());
        if (!sdl || sdl->driver() != "disk") return -1;
        sdl->AddItem(Item(item, engine::AudioCategory::Effect, clip));
        if (!sdl->Play(item, {.volume = volume})) return -1;
        // The mixer's own thread plays it through; wait for the channel to finish, not for a time.
        for (int i = 0; i < 5000 && sdl->PlayingCount(item) > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    int peak = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        int16_t s;
        std::memcpy(&s, &bytes[i], 2);
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
}

TEST(SdlAudioServiceCapture, TheGivenVolumeReachesTheMix) {
    engine::AudioClip tone = Tone(0.1);
    int loud = CapturedPeak("fx", tone, 1.0f);
    int quiet = CapturedPeak("fx", tone, 0.2f);
    ASSERT_GT(loud, 7000);  // the tone's amplitude is 8000
    EXPECT_NEAR(static_cast<double>(quiet) / loud, 0.2, 0.02);
}

TEST(SdlAudioServiceFallback, NoDeviceFallsBackToTheDummyDriver) {
    // A driver that does not exist stands in for a machine without a sound card.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ScopedLogCapture log;
    std::unique_ptr<engine::AudioService> service = engine::SdlAudioService::Open();
    auto* sdl = dynamic_cast<engine::SdlAudioService*>(service.get());
    ASSERT_NE(sdl, nullptr);
    EXPECT_EQ(sdl->driver(), "dummy");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("no device"));
    EXPECT_TRUE(sdl->AddItem(Item("fx", engine::AudioCategory::Effect, Tone(0.1))));
    EXPECT_TRUE(sdl->Play("fx"));
    service.reset();

    // Headless runs ask for the dummy driver outright: no failed attempt, no warning.
    unsetenv("SDL_AUDIODRIVER");
    log.Clear();
    engine::SdlAudioService::Options headless;
    headless.driver = "dummy";
    service = engine::SdlAudioService::Open(headless);
    sdl = dynamic_cast<engine::SdlAudioService*>(service.get());
    ASSERT_NE(sdl, nullptr);
    EXPECT_EQ(sdl->driver(), "dummy");
    EXPECT_EQ(log.Count(LogType::Warning), 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
