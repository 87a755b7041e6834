#include "app/ClientApp.h"

#include "app/ClientView.h"
#include "app/GameComponents.h"
#include "bot/Bot.h"
#include "bot/RunReport.h"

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
#include "net/HttpTransport.h"
#include "net/LoopbackReachability.h"
#include "net/NetworkSettings.h"
#include "player/DataManager.h"
#include "screens/main/MainUI.h"
#include "design/LanguageTexts.h"

namespace {

engine::EngineConfig MakeEngineConfig(const AppSettings& settings) {
    engine::EngineConfig config;
    // A fixed step drives a clock of its own, so a headless run never waits for real time.
    if (settings.FrameStep()) config.clock = std::make_unique<engine::ManualClock>();
    engine::SystemDevice::Options device;
    if (settings.dataDir) device.dataPath = settings.dataDir->string();
    device.isEditor = settings.dev;
    // A game server on this machine is always reachable, so local play needs no internet.
    const NetworkSettings& net = NetworkSettings::Configured();
    config.device = std::make_unique<net::LoopbackReachability>(std::make_unique<engine::SystemDevice>(device),
                                                                std::vector<std::string>{net.server_REAL, net.titleImage});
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

/// The server and content hosts of the flags, before any manager copies them.
void ConfigureNetwork(const AppSettings& settings) {
    const std::string server = settings.server.value_or(std::string(NetworkSettings::DEFAULT_HOST));
    NetworkSettings::Configure(NetworkSettings::ForHosts(server, settings.cdn.value_or(server)));
}

/// Sends the application to the background and back at the frames --pause-at/--resume-at name,
/// as focus loss does in a window.
void AddPauseHook(engine::Engine& eng, const AppSettings& settings) {
    if (!settings.pauseAt && !settings.resumeAt) return;
    auto frame = std::make_shared<int64_t>(0);
    eng.AddFrameHook(engine::FramePhase::Input, [frame, settings, &eng] {
        *frame += 1;
        if (settings.pauseAt && *frame == *settings.pauseAt) eng.SetApplicationPaused(true);
        if (settings.resumeAt && *frame == *settings.resumeAt) eng.SetApplicationPaused(false);
    });
}

/// Asks the loop to end once the requested frames or game seconds have run, the requested level
/// has been cleared, or the bot has lost the requested number of times without a new best level.
void AddStopHook(engine::Engine& eng, const AppSettings& settings, const Bot* bot) {
    if (!settings.frames && !settings.seconds && !settings.stopAfterLevel && !settings.stopAfterDefeats) return;
    struct Progress {
        int64_t frames = 0;
        double gameSeconds = 0;
        int32_t bestLevel = -1;
        int64_t defeatsAtBest = 0;  // the bot's defeats when the best level last moved
    };
    auto progress = std::make_shared<Progress>();
    eng.AddFrameHook(engine::FramePhase::Render, [progress, settings, bot] {
        progress->frames += 1;
        progress->gameSeconds += engine::Time::deltaTime();
        bool framesDone = settings.frames && progress->frames >= *settings.frames;
        // A sum of fixed steps lands a hair below the exact total.
        bool secondsDone = settings.seconds && progress->gameSeconds >= *settings.seconds - 1e-6;
        bool levelDone = false, stuck = false;
        if (const DataManager* dm = DataManager::Instance(); dm != nullptr && dm->IsDataLoaded()) {
            // The best level moves on once the next level starts, after the clear has been paid.
            const int32_t best = dm->UserData().bestlv;
            levelDone = settings.stopAfterLevel && best >= *settings.stopAfterLevel;
            if (bot != nullptr && settings.stopAfterDefeats) {
                if (best != progress->bestLevel) {
                    progress->bestLevel = best;
                    progress->defeatsAtBest = bot->Stats().defeats;
                }
                stuck = bot->Stats().defeats - progress->defeatsAtBest >= *settings.stopAfterDefeats;
            }
        }
        if (framesDone || secondsDone || levelDone || stuck) engine::Application::Quit(0);
    });
}

}  // namespace

int RunClient(const AppSettings& settings) {
    if (settings.frames == 0 || (settings.seconds && *settings.seconds <= 0)) return 0;

    ConfigureNetwork(settings);
    MainUI::autoGuest = settings.autoGuest;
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
    // The recorder's first marks come before the view's hooks and its last after them, so
    // drawing is timed on its own.
    std::unique_ptr<RunRecorder> recorder;
    if (settings.report) recorder = std::make_unique<RunRecorder>(eng);
    std::unique_ptr<Bot> bot;
    if (settings.bot) {
        bot = Bot::Attach(eng, {.seed = settings.seed.value_or(1), .policy = *ParseBotPolicy(settings.botPolicy)});
    }
    if (recorder) recorder->Follow(bot.get());
    AddStopHook(eng, settings, bot.get());
    AddPauseHook(eng, settings);
    auto view = ClientView::Open(eng, settings);
    if (recorder) recorder->AttachDrawEnd();
    if (!view) {
        engine::Audio::Shutdown();
        Preference::CloseStore();
        return 1;
    }

    engine::Scenes::LoadScene(static_cast<int>(Scene::Splash));
    int exitCode = 0;
    if (auto step = settings.FrameStep()) {
        while (!engine::Application::isQuitting()) {
            // A fixed step outruns the network: while a transfer is under way, each frame gives
            // it up to one step of real time, as a real-time frame would.
            if (auto transport = net::HttpTransport::Existing(); transport && transport->InFlight() > 0) {
                transport->WaitForActivity(*step);
            }
            eng.Step(*step);
        }
    } else {
        exitCode = eng.Run();
    }
    if (!view->Finish(settings) && exitCode == 0) exitCode = 1;
    if (recorder && !recorder->Write(*settings.report, bot.get()) && exitCode == 0) exitCode = 1;
    view.reset();
    engine::Audio::Shutdown();
    Preference::CloseStore();
    return exitCode;
}
