#include "app/ClientApp.h"

#include "app/ClientView.h"
#include "app/GameComponents.h"
#include "app/GameWiring.h"
#include "bot/Bot.h"
#include "bot/RunReport.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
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
#include "net/NetworkManager.h"
#include "net/NetworkSettings.h"
#include "player/DataManager.h"
#include "screens/common/StorageNotice.h"
#include "screens/main/MainUI.h"
#include "design/LanguageTexts.h"
#include "replay/Session.h"

namespace {

std::filesystem::path AssetDir() {
    if (const char* assets = std::getenv("VARNHOLD_ASSETS"); assets && *assets) return assets;
    return VARNHOLD_DEFAULT_ASSET_DIR;
}

// Real seconds the client waits, on quitting, for the server to take the last save.
constexpr double QUIT_SAVE_WAIT = 2.0;
// Local preference writes go to the device at most this often (and at once on the way out).
constexpr double PREFS_COMMIT_INTERVAL = 1.0;

volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int sig) { stopSignal = sig; }

/// SIGTERM and SIGINT end the run as the end of --seconds does: the loop stops, the player data
/// is saved and the report written. Replaces SDL's handler, whose quit event nothing reads
/// without a window.
void CatchStopSignals(engine::Engine& eng) {
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    eng.AddFrameHook(engine::FramePhase::Input, [] {
        if (stopSignal != 0 && !engine::Application::isQuitting()) engine::Application::Quit(0);
    });
}

/// An exclusive lock on the data folder for the life of the process (the descriptor is never
/// closed; the system drops the lock when the process ends, however it ends). False when another
/// process holds it. A folder where no lock file can be made is not locked.
bool LockDataFolder(const std::filesystem::path& dir) {
    const std::string file = (dir / "varnhold.lock").string();
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    return true;
}

/// On the way out: the save that going to the background runs, then up to QUIT_SAVE_WAIT real
/// seconds for the server to take it. No frame runs meanwhile, so nothing changes after the save.
void SaveBeforeExit() {
    if (NetworkManager* net = NetworkManager::Instance()) net->SaveForBackground();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(QUIT_SAVE_WAIT);
    for (auto transport = net::HttpTransport::Existing();
         transport && transport->InFlight() > 0 && std::chrono::steady_clock::now() < deadline;) {
        transport->WaitForActivity(0.05);
    }
    Preference::Commit();
}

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
    config.assetDir = AssetDir().string();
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
        // Game time stands still in the background; frames there count as real time.
        progress->gameSeconds += engine::Application::isPaused() ? engine::Time::unscaledDeltaTime()
                                                                  : engine::Time::deltaTime();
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

int RunClient(const AppSettings& asked) {
    if (asked.frames == 0 || (asked.seconds && *asked.seconds <= 0)) return 0;

    // Every run is recorded; a playback replaces what the command line asked by the run recorded.
    AppSettings settings = asked;
    std::string refusal;
    auto session = replay::Session::Open(settings, AssetDir(), refusal);
    if (!session) {
        std::fprintf(stderr, "%s\n", refusal.c_str());
        return 2;
    }
    ConfigureNetwork(settings);
    MainUI::autoGuest = settings.autoGuest;
    engine::EngineConfig config = MakeEngineConfig(settings);
    session->Configure(config);
    engine::Engine eng(std::move(config));
    session->Attach(eng);
    engine::SdlAudioService::Options audio;
    if (settings.headless) audio.driver = "dummy";  // a headless run goes faster than real time
    engine::Audio::Start(eng, engine::SdlAudioService::Open(audio));
    RegisterGameComponents();
    WireGameHooks();
    engine::Scenes::SetBuildList(BuildList());
    if (!LockDataFolder(engine::Device::persistentDataPath())) {
        std::fprintf(stderr, "Varnhold is already running with the data folder %s\n",
                     engine::Device::persistentDataPath().c_str());
        engine::Audio::Shutdown();
        return 3;
    }
    Preference::OpenStore(engine::Device::persistentDataPath());
    Preference::Store().SetCommitInterval(PREFS_COMMIT_INTERVAL);
    eng.AddFrameHook(engine::FramePhase::Input, [] { Preference::Store().CommitIfDue(engine::Time::unscaledTimeAsDouble()); });
    InstallStorageNotice(eng);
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
    if (view) session->AttachView();
    if (recorder) recorder->AttachDrawEnd();
    if (!view) {
        engine::Audio::Shutdown();
        Preference::CloseStore();
        return 1;
    }

    CatchStopSignals(eng);
    engine::Scenes::LoadScene(static_cast<int>(Scene::Splash));
    int exitCode = session->Run(eng);
    SaveBeforeExit();
    if (!session->Finish() && exitCode == 0) exitCode = 1;
    if (!view->Finish(settings) && exitCode == 0) exitCode = 1;
    if (recorder && !recorder->Write(*settings.report, bot.get()) && exitCode == 0) exitCode = 1;
    view.reset();
    engine::Audio::Shutdown();
    Preference::CloseStore();
    return exitCode;
}
