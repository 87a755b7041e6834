#include "app/ClientApp.h"

#include "app/ClientView.h"
#include "app/GameComponents.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/Preference.h"
#include "core/Scene.h"
#include "engine/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "engine/time/Clock.h"
#include "engine/audio/SdlAudioService.h"
#include "engine/time/Time.h"
#include "design/LanguageTexts.h"

namespace {

engine::EngineConfig MakeEngineConfig(const AppSettings& settings) {
    engine::EngineConfig config;
    // A fixed step drives a clock of its own, so a headless run never waits for real time.
    if (settings.FrameStep()) config.clock = std::make_unique<engine::ManualClock>();
    engine::SystemDevice::Options device;
    if (settings.dataDir) device.dataPath = settings.dataDir->string();
    config.device = std::make_unique<engine::SystemDevice>(device);
    if (settings.seed) config.randomSeed = *settings.seed;
    if (const char* assets = std::getenv("VARNHOLD_ASSETS"); !assets || !*assets) {
        config.assetDir = VARNHOLD_DEFAULT_ASSET_DIR;
    }
    return config;
}

std::vector<std::string> BuildList() {
    std::vector<std::string> names;
    for (Scene scene : base::EnumValues<Scene>()) names.push_back(base::EnumName(scene));
    return names;
}

/// Asks the loop to end once the requested frames or game seconds have run.
void AddStopHook(engine::Engine& eng, const AppSettings& settings) {
    if (!settings.frames && !settings.seconds) return;
    struct Progress {
        int64_t frames = 0;
        double gameSeconds = 0;
    };
    auto progress = std::make_shared<Progress>();
    eng.AddFrameHook(engine::FramePhase::Render, [progress, settings] {
        progress->frames += 1;
        progress->gameSeconds += engine::Time::deltaTime();
        bool framesDone = settings.frames && progress->frames >= *settings.frames;
        // A sum of fixed steps lands a hair below the exact total.
        bool secondsDone = settings.seconds && progress->gameSeconds >= *settings.seconds - 1e-6;
        if (framesDone || secondsDone) engine::Application::Quit(0);
    });
}

}  // namespace

int RunClient(const AppSettings& settings) {
    if (settings.frames == 0 || (settings.seconds && *settings.seconds <= 0)) return 0;

    engine::Engine eng(MakeEngineConfig(settings));
    engine::SdlAudioService::Options audio;
    if (settings.headless) audio.driver = "dummy";  // a headless run goes faster than real time
    engine::Audio::Start(eng, engine::SdlAudioService::Open(audio));
    RegisterGameComponents();
    engine::Scenes::SetBuildList(BuildList());
    Preference::OpenStore(engine::Device::persistentDataPath());
    // Stored before the first scene, whose LanguageManager reads it once at creation.
    if (settings.lang) {
        if (auto lan = LanguageTexts::FromCode(*settings.lang)) {
            Preference::SavePreference(Pref::LANGUAGE, static_cast<int>(*lan));
        }
    }
    engine::Scenes::AddSceneLoaded([](engine::Scene& scene) {
        std::printf("scene loaded: %s\n", scene.name().c_str());
        std::fflush(stdout);
    });
    AddStopHook(eng, settings);
    auto view = ClientView::Open(eng, settings);
    if (!view) {
        engine::Audio::Shutdown();
        Preference::CloseStore();
        return 1;
    }

    engine::Scenes::LoadScene(static_cast<int>(Scene::Splash));
    int exitCode = 0;
    if (auto step = settings.FrameStep()) {
        while (!engine::Application::isQuitting()) eng.Step(*step);
    } else {
        exitCode = eng.Run();
    }
    if (!view->Finish(settings) && exitCode == 0) exitCode = 1;
    view.reset();
    engine::Audio::Shutdown();
    Preference::CloseStore();
    return exitCode;
}
