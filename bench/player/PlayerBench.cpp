// What the player data costs where the game calls it often: the battle's numbers on every kill
// and refresh, a save of the user on every purchase, a full save when the game goes to the
// background, and the daily draws.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "base/Json.h"
#include "core/Preference.h"
#include "design/SpecDataManager.h"
#include "engine/Engine.h"
#include "engine/objects/GameObject.h"
#include "engine/platform/Device.h"
#include "engine/time/Clock.h"
#include "player/DataManager.h"
#include "player/PlayerComponents.h"

namespace {

// Times the player-data calls against a World that holds an engine, the design data and a
// DataManager with its data created. Each benchmark builds its World before the timed loop, so
// set-up is not in the figures. Preferences go to a store in memory, so the save benchmarks show
// the cost of preparing and storing the data without a disk behind it.
struct World {
    World() {
        engine::EngineConfig config;
        config.clock = std::make_unique<engine::ManualClock>();
        config.randomSeed = 1;
        eng = std::make_unique<engine::Engine>(std::move(config));
        RegisterPlayerComponents();
        Preference::UseStore(PrefsStore::OpenInMemory());
        engine::GameObject* root = engine::GameObject::Create("Root");
        auto* spec = engine::GameObject::Create("Spec", root->transform())->AddComponent<SpecDataManager>();
        std::ifstream in(std::string(VARNHOLD_ASSET_DIR) + "/design/quilmark-spec-1.json");
        std::stringstream text;
        text << in.rdbuf();
        // The design data goes in before CreateAllData builds the player's records; keep that
        // order.
        spec->SetServerSpecDataFromJson(text.str());
        dm = engine::GameObject::Create("Data", root->transform())->AddComponent<DataManager>();
        dm->CreateAllData(1);
        // Marks every hero as owned, so the benchmarks work on a full roster.
        for (HeroData& hero : dm->Heroes()) hero.have = true;
    }
    // The store is reached through Preference's static functions and is not a member, so it has to
    // be closed here before another World puts in its own.
    ~World() { Preference::CloseStore(); }
    std::unique_ptr<engine::Engine> eng;
    DataManager* dm = nullptr;
};

void BM_KillAndRefreshNumbers(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        // The reported time covers all three calls together, not each one.
        benchmark::DoNotOptimize(world.dm->GetMonsterReward());
        benchmark::DoNotOptimize(world.dm->GetSpawnPrice(5));
        benchmark::DoNotOptimize(world.dm->GetDataLevel(80003, 777));
    }
}
BENCHMARK(BM_KillAndRefreshNumbers);

void BM_SaveUser(benchmark::State& state) {
    World world;
    for (auto _ : state) world.dm->SaveData(DataType::User, false);
}
BENCHMARK(BM_SaveUser)->Unit(benchmark::kMicrosecond);

void BM_SaveAll(benchmark::State& state) {
    World world;
    // Set beside BM_SaveUser, this shows what saving everything costs over saving the user alone.
    for (auto _ : state) world.dm->SaveData(DataType::All, false);
}
BENCHMARK(BM_SaveAll)->Unit(benchmark::kMicrosecond);

void BM_DailyDraws(benchmark::State& state) {
    World world;
    // All passes share one World, so each draw replaces the results of the one before; the figure
    // is the shop and the mission draw together.
    for (auto _ : state) {
        world.dm->RefreshDailyShop();
        world.dm->RefreshDailyMission();
    }
}
BENCHMARK(BM_DailyDraws)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
