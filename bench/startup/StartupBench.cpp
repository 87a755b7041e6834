// Headless cold start of the client into the game scene against the real local server, with the
// design data already cached and the guest id stored (a returning player): splash, version
// check, cache parse, login, lobby, player data, fade into Game. Wall time per start.
//
//   startup_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "NetTestSupport.h"
#include "app/GameComponents.h"
#include "app/GameWiring.h"
#include "core/Preference.h"
#include "engine/Engine.h"
#include "engine/platform/Device.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "engine/time/Clock.h"
#include "net/NetworkSettings.h"
#include "screens/main/MainUI.h"

namespace {

engine::EngineConfig Config(const std::filesystem::path& dataDir) {
    engine::EngineConfig config;
    config.clock = std::make_unique<engine::ManualClock>();
    auto device = std::make_unique<engine::TestDevice>();
    device->dataPath = dataDir.string();
    config.device = std::move(device);
    config.assetDir = VARNHOLD_ASSET_DIR;
    return config;
}

/// One start on `dataDir`; true once the game scene loaded.
bool StartIntoGame(const std::filesystem::path& dataDir, bool autoGuest) {
    engine::Engine eng(Config(dataDir));
    RegisterGameComponents();
    WireGameHooks();
    engine::Scenes::SetBuildList({"Splash", "Main", "Game"});
    Preference::OpenStore(dataDir);
    bool inGame = false;
    engine::Scenes::AddSceneLoaded([&](engine::Scene& s) { inGame = inGame || s.name() == "Game"; });
    MainUI::autoGuest = autoGuest;
    engine::Scenes::LoadScene(0);
    const bool ok = nettest::PumpUntil(eng, [&] { return inGame; }, 60);
    Preference::CloseStore();
    return ok;
}

void BM_ColdStartWithCachedDesignData(benchmark::State& state) {
    nettest::GameServer server;
    NetworkSettings::Configure(NetworkSettings::ForHosts(server.Host(), server.Host()));
    nettest::TempDir seed;
    // The first start downloads the design data and makes the guest; later ones reuse both.
    if (!StartIntoGame(seed.Path(), true)) {
        state.SkipWithError("the seeding start did not reach the game scene");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        nettest::TempDir run;
        std::filesystem::copy(seed.Path(), run.Path(), std::filesystem::copy_options::recursive |
                                                           std::filesystem::copy_options::overwrite_existing);
        state.ResumeTiming();
        if (!StartIntoGame(run.Path(), false)) {
            state.SkipWithError("a start did not reach the game scene");
            return;
        }
    }
}
BENCHMARK(BM_ColdStartWithCachedDesignData)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
