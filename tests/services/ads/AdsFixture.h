// An engine per test with the persistent managers an ad view touches (scheduler host, design
// data, texts, player data, game, sound on the recording audio service, analytics, the ad
// manager), a preference store in memory, a new player and the ads layer registered. The video
// plays 0.5 s and loads in 0.1 s; call WaitForVideo() before asking for one.
#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameWiring.h"
#include "core/CoreComponents.h"
#include "core/Preference.h"
#include "core/RoutineHost.h"
#include "design/DesignComponents.h"
#include "design/LanguageManager.h"
#include "design/SpecDataManager.h"
#include "engine/audio/RecordingAudioService.h"
#include "engine/testing/EngineFixture.h"
#include "engine/time/Time.h"
#include "engine/ui/Input.h"
#include "player/DataManager.h"
#include "player/GameManager.h"
#include "player/PlayerClock.h"
#include "player/PlayerComponents.h"
#include "player/PlayerHooks.h"
#include "player/RecordManager.h"
#include "screens/common/MessagePop.h"
#include "screens/common/ToastPop.h"
#include "services/ads/AdMediationManager.h"
#include "screens/common/CommonPopups.h"
#include "services/ads/RewardVideoPop.h"
#include "services/ads/RewardVideoSettings.h"
#include "services/analytics/AnalyticsComponents.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/sound/SoundComponents.h"
#include "services/sound/SoundManager.h"

class AdsFixture : public engine::testing::EngineFixture {
protected:
    static constexpr float VIDEO_SECONDS = 0.5f;

    AdsFixture() {
        RegisterCoreComponents();
        RegisterDesignComponents();
        RegisterPlayerComponents();
        RegisterSoundComponents();
        RegisterAnalyticsComponents();
        Preference::UseStore(PrefsStore::OpenInMemory());
        PlayerHooks::Reset();
        PlayerClock::SetSource({});
        RegisterCommonPopupComponents();
        WireCommonPopupHooks();
        RewardVideoSettings settings;
        settings.videoSeconds = VIDEO_SECONDS;
        settings.loadSeconds = 0.1f;
        RewardVideoSettings::Configure(settings);
        auto owned = std::make_unique<engine::RecordingAudioService>();
        audio = owned.get();
        engine::Audio::Start(engine(), std::move(owned));

        root = Create("Root");
        Create("RoutineHost", root)->AddComponent<RoutineHost>();
        spec = Create("SpecDataManager", root)->AddComponent<SpecDataManager>();
        LoadShippedDocument();
        Create("LanguageManager", root)->AddComponent<LanguageManager>();
        dm = Create("DataManager", root)->AddComponent<DataManager>();
        Create("RecordManager", root)->AddComponent<RecordManager>();
        dm->CreateAllData(4242);
        dm->UserData().elv = 1;
        dm->UserData().accLogin = 3;
        dm->SetDataLoaded();
        gm = Create("GameManager", root)->AddComponent<GameManager>();
        Create("SoundManager", root)->AddComponent<SoundManager>();
        analytics = Create("AnalyticsManager", root)->AddComponent<AnalyticsManager>();
        ads = Create("AdMediationManager", root)->AddComponent<AdMediationManager>();
    }
    ~AdsFixture() override {
        PlayerHooks::Reset();
        PlayerClock::SetSource({});
        RewardVideoSettings::Configure({});
        engine::Time::SetTimeScale(1.0f);
        engine::Audio::Shutdown();
        Preference::CloseStore();
    }

    void LoadShippedDocument() {
        std::ifstream in(std::string(VARNHOLD_ASSET_DIR) + "/design/quilmark-spec-1.json");
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_TRUE(spec->SetServerSpecDataFromJson(text.str()));
    }

    /// Steps until the service has initialised and (with fill) loaded a video, asking for one as a
    /// check would.
    void WaitForVideo() {
        for (int i = 0; i < 30 && !(ads->RewardBasedVideo() && ads->RewardBasedVideo()->IsLoaded()); ++i) {
            ads->RequestRewardBasedVideo();
            Step();
        }
    }
    void SetFill(bool hasFill) {
        RewardVideoSettings settings = RewardVideoSettings::Configured();
        settings.hasFill = hasFill;
        RewardVideoSettings::Configure(settings);
    }
    void SetOnline(bool online) {
        device().reachability = online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                       : engine::NetworkReachability::NotReachable;
    }

    /// A finger down and up at a screen point (pixels from the bottom-left of 720 x 1280).
    void Tap(engine::Vector2 screen) {
        engine::Input::InjectTouch(0, engine::TouchPhase::Began, screen);
        Step();
        engine::Input::InjectTouch(0, engine::TouchPhase::Ended, screen);
        Step();
    }
    /// Steps until `done` or `seconds` of frames; true when it held.
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0) + 1; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    template <class T>
    static T* Find() {
        return engine::FindObjectOfType<T>();
    }
    /// Texts of the toasts on screen now.
    static std::vector<std::string> Toasts() {
        std::vector<std::string> texts;
        for (ToastPop* toast : engine::FindObjectsOfType<ToastPop>()) texts.push_back(toast->msgText->text());
        return texts;
    }
    /// The "AD_WATCH" lines of the analytics file.
    std::vector<std::string> AdWatchLines() const {
        std::ifstream in(analytics->Sink()->File());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (line.find("\"AD_WATCH\"") != std::string::npos) lines.push_back(line);
        }
        return lines;
    }

    // The close button of the video, top-right of the screen.
    const engine::Vector2 kVideoClose{660, 1220};

    engine::RecordingAudioService* audio = nullptr;  // owned by engine::Audio
    engine::GameObject* root = nullptr;
    SpecDataManager* spec = nullptr;
    DataManager* dm = nullptr;
    GameManager* gm = nullptr;
    AnalyticsManager* analytics = nullptr;
    AdMediationManager* ads = nullptr;
};
