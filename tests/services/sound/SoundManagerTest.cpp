// SoundManager against the recording audio service, with the game's real items from assets/audio/.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "base/Debug.h"
#include "core/Preference.h"
#include "engine/audio/RecordingAudioService.h"
#include "engine/testing/EngineFixture.h"
#include "engine/time/Time.h"
#include "services/sound/SoundComponents.h"
#include "services/sound/SoundEnums.h"
#include "services/sound/SoundItems.h"
#include "services/sound/SoundManager.h"

namespace {

using engine::AudioCallKind;

// Plays sounds through SoundManager and checks the calls that reach a recording audio service, so
// no sound is decoded or heard. The fixture starts the service, while the manager is created only
// when a test calls Manager(), which leaves room to store preferences first. Items, playing music
// and recorded calls live in the service and outlast a manager. Preference changes reach a live
// manager through UpdateOption().
class SoundManagerTest : public engine::testing::EngineFixture {
protected:
    SoundManagerTest() {
        RegisterSoundComponents();
        Preference::UseStore(PrefsStore::OpenInMemory());
        auto owned = std::make_unique<engine::RecordingAudioService>();
        audio_ = owned.get();
        // Ownership moves to engine::Audio here, so the raw pointer has to be taken before this
        // call. Do not use it after Shutdown().
        engine::Audio::Start(engine(), std::move(owned));
    }
    ~SoundManagerTest() override {
        engine::Audio::Shutdown();
        Preference::CloseStore();
    }

    /// The manager as the persistent root holds it; preferences stored before this are read.
    SoundManager& Manager() {
        if (!SoundManager::Loaded()) Create("SoundManager")->AddComponent<SoundManager>();
        // Drops the calls recorded so far, including those made while the manager was created, so
        // that a test counts only its own. A second call to Manager() clears the record again.
        audio_->ClearCalls();
        return *SoundManager::Instance();
    }
    size_t Count(AudioCallKind kind, std::string_view name = {}) const { return audio_->CallsOf(kind, name).size(); }

    engine::RecordingAudioService* audio_ = nullptr;  // owned by engine::Audio
};

TEST_F(SoundManagerTest, EveryEnumeratorNamesAConfiguredItemOfItsCategory) {
    // Capturing starts before the manager exists, so that errors logged while it registers its
    // items are counted too.
    ScopedLogCapture log;
    Manager();
    EXPECT_EQ(log.Count(LogType::Error), 0);
    // An enumerator's name is the key of its item, so adding or renaming one without a matching
    // item fails here.
    for (SoundBGM bgm : base::EnumValues<SoundBGM>()) {
        const engine::AudioItem* item = audio_->FindItem(base::EnumName(bgm));
        ASSERT_NE(item, nullptr) << base::EnumName(bgm);
        EXPECT_EQ(item->category, engine::AudioCategory::Music) << item->name;
        EXPECT_TRUE(item->loop) << item->name;
    }
    // A failed ASSERT inside this lambda leaves only the lambda, so the remaining names are still
    // checked.
    auto expectEffect = [&](const std::string& name) {
        const engine::AudioItem* item = audio_->FindItem(name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->category, engine::AudioCategory::Effect) << name;
        EXPECT_FALSE(item->loop) << name;
    };
    for (CommonFX fx : base::EnumValues<CommonFX>()) {
        // NONE means no sound and is left out of the item check.
        if (fx != CommonFX::NONE) expectEffect(base::EnumName(fx));
    }
    for (CharacterFX fx : base::EnumValues<CharacterFX>()) expectEffect(base::EnumName(fx));
    // The skill items run without gaps from 10101.
    EXPECT_EQ(base::EnumName(static_cast<CharacterFX>(10112)), "sfx_user_skill_12");
    // The number after 10100 is the suffix of the name: 10114 gives sfx_user_skill_14.
    EXPECT_EQ(base::EnumName(static_cast<CharacterFX>(10114)), "sfx_user_skill_14");
    // The settings file reaches the items.
    EXPECT_FLOAT_EQ(audio_->FindItem("sfx_user_archer_atk")->volume, 0.7f);
    EXPECT_EQ(audio_->FindItem("sfx_user_archer_atk")->maxInstances, 6);
}

TEST_F(SoundManagerTest, SwitchesComeFromThePreferences) {
    struct Case {
        std::optional<bool> bgm, sfx;  // stored values; none = never written
        bool onBGM, onSFX;
    };
    // The order matters. All the cases share one preference store, so the case with nothing
    // written has to run before the others save their values.
    for (const Case& c : {Case{std::nullopt, std::nullopt, true, true}, Case{false, true, false, true},
                          Case{true, false, true, false}}) {
        if (c.bgm) Preference::SavePreference(Pref::BGM, *c.bgm);
        if (c.sfx) Preference::SavePreference(Pref::SFX, *c.sfx);
        // Created directly and not through Manager(), because each case needs a new manager that
        // reads the values just stored.
        auto* go = Create("SoundManager");
        SoundManager* m = go->AddComponent<SoundManager>();
        EXPECT_EQ(m->onBGM, c.onBGM);
        EXPECT_EQ(m->onSFX, c.onSFX);
        EXPECT_FALSE(m->isSilence);
        // Removed at once, so the next case does not start with a second manager alive.
        engine::DestroyImmediate(go);
    }
}

TEST_F(SoundManagerTest, WithEffectsOffNothingPlays) {
    SoundManager& m = Manager();
    // Started while effects are still on. It has to be playing at the end, to show that the switch
    // does not cut off running sounds.
    engine::AudioHandle before = m.PlaySFX(CharacterFX::sfx_enemy_wave_start);
    ASSERT_TRUE(before);

    // The settings popup stores the switch, then the manager reloads it.
    Preference::SavePreference(Pref::SFX, false);
    m.UpdateOption();
    audio_->ClearCalls();
    // The off switch wins over everything: neither leaving quiet mode nor the forced flag (the
    // second argument) lets an effect through.
    for (bool quiet : {false, true}) {
        m.Silence(quiet);
        EXPECT_FALSE(m.PlaySFX(CommonFX::sfx_ui_click, false));
        EXPECT_FALSE(m.PlaySFX(CommonFX::sfx_ui_reward_get, true));
        EXPECT_FALSE(m.PlaySFX(CharacterFX::sfx_user_spawn));
        EXPECT_FALSE(m.PlayButtonClick());
    }
    EXPECT_EQ(Count(AudioCallKind::Play), 0u);
    // Only sounds started afterwards are affected, and music is not.
    EXPECT_EQ(audio_->Playing("sfx_enemy_wave_start"), 1);
    EXPECT_TRUE(m.PlayBGM(SoundBGM::bgm_01));

    Preference::SavePreference(Pref::SFX, true);
    m.UpdateOption();
    EXPECT_TRUE(m.PlayButtonClick());
}

TEST_F(SoundManagerTest, QuietModePlaysEffectsAtTwoTenthsUnlessForced) {
    SoundManager& m = Manager();
    struct Case {
        const char* what;
        bool quiet;
        std::function<engine::AudioHandle()> play;
        const char* item;
        std::optional<float> asked;  // the volume handed to the service; none = the item's own
    };
    // Quiet mode asks for 0.2 unless the effect is forced. In the other cases no volume is passed
    // and the item's own applies.
    const Case cases[] = {
        {"click, quiet", true, [&] { return m.PlayButtonClick(); }, "sfx_ui_click", 0.2f},
        {"common, quiet, forced", true, [&] { return m.PlaySFX(CommonFX::sfx_ui_click, true); }, "sfx_ui_click", std::nullopt},
        {"battle, quiet", true, [&] { return m.PlaySFX(CharacterFX::sfx_user_archer_atk); }, "sfx_user_archer_atk", 0.2f},
        {"common, loud", false, [&] { return m.PlaySFX(CommonFX::sfx_ui_tap, false); }, "sfx_ui_tap", std::nullopt},
        {"battle, loud", false, [&] { return m.PlaySFX(CharacterFX::sfx_user_archer_atk); }, "sfx_user_archer_atk", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m.Silence(c.quiet);
        EXPECT_EQ(m.isSilence, c.quiet);
        audio_->ClearCalls();
        engine::AudioHandle h = c.play();
        auto plays = audio_->CallsOf(AudioCallKind::Play);
        // Exactly one call is required before plays[0] is read; a second would mean that one
        // request started two sounds.
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].name, c.item);
        EXPECT_EQ(plays[0].handle, h);
        EXPECT_TRUE(h);
        EXPECT_EQ(plays[0].options.volume, c.asked);
        // The quiet volume replaces the item's own and is not multiplied with it.
        // sfx_user_archer_atk is set to 0.7, so it plays at 0.2 when quiet, not at 0.14, and at
        // 0.7 when loud.
        EXPECT_FLOAT_EQ(plays[0].volume, c.asked.value_or(audio_->FindItem(c.item)->volume));
        EXPECT_EQ(plays[0].options.delay, 0.0f);
        EXPECT_EQ(plays[0].options.startTime, 0.0f);
    }
    // The quiet mode leaves music alone.
    m.Silence(true);
    m.PlayBGM(SoundBGM::bgm_03);
    EXPECT_FLOAT_EQ(audio_->musicVolume(), 1.0f);
}

TEST_F(SoundManagerTest, RequestingThePlayingMusicDoesNotRestartIt) {
    SoundManager& m = Manager();
    engine::AudioHandle first = m.PlayBGM(SoundBGM::bgm_02);
    ASSERT_TRUE(first);
    StepSeconds(1.0);
    EXPECT_FALSE(m.PlayBGM(SoundBGM::bgm_02));  // nothing new started
    EXPECT_EQ(Count(AudioCallKind::PlayMusic), 1u);
    // PlayBGM stops the music before it starts a track, even when nothing is playing. The first
    // request therefore records one stop and one start, and the repeated request adds neither.
    EXPECT_EQ(Count(AudioCallKind::StopMusic), 1u);  // only the one before the first track
    EXPECT_EQ(audio_->musicHandle(), first);
    EXPECT_TRUE(audio_->musicAudible());

    // A different track replaces it, from its start at full volume.
    engine::AudioHandle boss = m.PlayBGM(SoundBGM::bgm_boss);
    ASSERT_TRUE(boss);
    EXPECT_NE(boss, first);
    ASSERT_NE(audio_->CurrentMusic(), nullptr);
    EXPECT_EQ(audio_->CurrentMusic()->name, "bgm_boss");
    auto plays = audio_->CallsOf(AudioCallKind::PlayMusic);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].options.volume, 1.0f);
    EXPECT_EQ(plays[1].options.delay, 0.0f);
    EXPECT_EQ(plays[1].options.startTime, 0.0f);
    // Stopped before the new one started.
    const auto& calls = audio_->calls();
    ASSERT_GE(calls.size(), 2u);
    // The last two calls must be the stop and then the start; in the opposite order the stop would
    // end the new track.
    EXPECT_EQ(calls[calls.size() - 2].kind, AudioCallKind::StopMusic);
}

TEST_F(SoundManagerTest, MusicSwitchStopsAndRestartsTheTrack) {
    SoundManager& m = Manager();
    engine::AudioHandle first = m.PlayBGM(SoundBGM::bgm_04);
    ASSERT_TRUE(first);

    // Switching music off, as the settings popup does: store, reload, stop.
    Preference::SavePreference(Pref::BGM, false);
    m.UpdateOption();
    m.StopBGM();
    EXPECT_EQ(audio_->CurrentMusic(), nullptr);
    // With the switch off the request itself is refused, so a later PlayBGM cannot bring the music
    // back.
    EXPECT_FALSE(m.PlayBGM(SoundBGM::bgm_04));
    EXPECT_EQ(audio_->CurrentMusic(), nullptr);
    // Effects do not depend on it.
    EXPECT_TRUE(m.PlayButtonClick());

    // On again: the level's music starts from the beginning, as a new track.
    Preference::SavePreference(Pref::BGM, true);
    m.UpdateOption();
    engine::AudioHandle again = m.PlayBGM(SoundBGM::bgm_04);
    ASSERT_TRUE(again);
    // A new handle shows that the track was started again and not resumed.
    EXPECT_NE(again, first);
    EXPECT_EQ(audio_->CallsOf(AudioCallKind::PlayMusic).back().options.startTime, 0.0f);
}

TEST_F(SoundManagerTest, PauseKeepsTheTrackAndStopSfxStopsEveryInstance) {
    SoundManager& m = Manager();
    engine::AudioHandle track = m.PlayBGM(SoundBGM::bgm_01);
    m.PauseBGM();
    EXPECT_TRUE(audio_->musicPaused());
    EXPECT_FALSE(m.PlayBGM(SoundBGM::bgm_01));  // still current while paused: not restarted
    m.UnPauseBGM();
    EXPECT_TRUE(audio_->musicAudible());
    EXPECT_EQ(audio_->musicHandle(), track);

    for (int i = 0; i < 3; ++i) m.PlaySFX(CharacterFX::sfx_enemy_hit);
    m.PlaySFX(CommonFX::sfx_ui_reward_get, false);
    EXPECT_EQ(audio_->Playing("sfx_enemy_hit"), 3);
    m.StopSFX(CharacterFX::sfx_enemy_hit);
    m.StopSFX(CommonFX::sfx_ui_hero_get);  // not playing: harmless
    EXPECT_EQ(audio_->Playing("sfx_enemy_hit"), 0);
    // StopSFX works by name: all three hits end, while the other effect plays on.
    EXPECT_EQ(audio_->Playing("sfx_ui_reward_get"), 1);
    m.StopSFX(CommonFX::sfx_ui_reward_get);
    EXPECT_EQ(audio_->Playing("sfx_ui_reward_get"), 0);
}

TEST_F(SoundManagerTest, NoneAndCancelPlayNothing) {
    SoundManager& m = Manager();
    ScopedLogCapture log;
    EXPECT_FALSE(m.PlaySFX(CommonFX::NONE, false));
    EXPECT_FALSE(m.PlaySFX(CommonFX::NONE, true));
    m.StopSFX(CommonFX::NONE);
    m.PlayCancel();
    // NONE and PlayCancel are dropped before they reach the service. If NONE were passed on as a
    // name, a call would be recorded here.
    EXPECT_TRUE(audio_->calls().empty());
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(SoundManagerTest, ARestartKeepsTheItemsAndTheMusic) {
    SoundManager& m = Manager();
    engine::AudioHandle track = m.PlayBGM(SoundBGM::bgm_05);
    // The reference m is dead after this line; only the service, which engine::Audio owns, carries
    // on with the items and the track.
    engine::DestroyImmediate(m.gameObject());
    Step();
    ASSERT_FALSE(SoundManager::Loaded());

    audio_->ClearCalls();
    SoundManager* again = Create("SoundManager")->AddComponent<SoundManager>();
    // The new manager finds the items already in the service and adds none again.
    EXPECT_TRUE(audio_->CallsOf(AudioCallKind::AddItem).empty());
    // The empty handle means that nothing new was started: the new manager recognises the track
    // begun by the old one.
    EXPECT_FALSE(again->PlayBGM(SoundBGM::bgm_05));
    EXPECT_EQ(audio_->musicHandle(), track);
}

TEST_F(SoundManagerTest, DelaysRunOnTheEnginesFrameTime) {
    // The recording service's clock is the engine's unscaled time, through the hook Audio::Start added.
    Manager();
    // Played on the service directly, because the effects that SoundManager starts in these tests
    // carry no delay.
    engine::AudioHandle h = audio_->Play("sfx_ui_click", {.delay = 0.5f});
    ASSERT_TRUE(h);
    EXPECT_EQ(audio_->Waiting("sfx_ui_click"), 1);
    engine::Time::SetTimeScale(0);  // a paused game does not hold sounds back
    StepSeconds(0.5);
    EXPECT_EQ(audio_->Playing("sfx_ui_click"), 1);
    // Time advances in whole frames, so the clock may be off by up to one frame of 1/60 s; the
    // small extra covers rounding.
    EXPECT_NEAR(audio_->now(), 0.5, 1.0 / 60.0 + 1e-6);
}

}  // namespace
