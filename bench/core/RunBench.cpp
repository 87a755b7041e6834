// Cost per frame of many live Run routines on the host.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/CoreComponents.h"
#include "core/RoutineHost.h"
#include "core/Run.h"
#include "engine/Engine.h"
#include "engine/objects/GameObject.h"
#include "engine/platform/Device.h"
#include "engine/time/Clock.h"

namespace {

struct World {
    World() {
        engine::EngineConfig config;
        config.clock = std::make_unique<engine::ManualClock>();
        config.randomSeed = 1;
        eng = std::make_unique<engine::Engine>(std::move(config));
        RegisterCoreComponents();
        engine::GameObject::Create("Root")->AddComponent<RoutineHost>();
    }
    std::unique_ptr<engine::Engine> eng;
};

// 10,000 routines that each call back every frame.
void BM_Frame_10kEachFrame(benchmark::State& state) {
    World world;
    long calls = 0;
    std::vector<std::shared_ptr<Run>> runs;
    for (int i = 0; i < 10000; ++i) runs.push_back(Run::EachFrame([&calls] { ++calls; }));
    for (auto _ : state) world.eng->Step(1.0 / 60.0);
    state.counters["calls_per_frame"] = static_cast<double>(calls) / static_cast<double>(state.iterations() + 1);
}
BENCHMARK(BM_Frame_10kEachFrame)->Unit(benchmark::kMicrosecond);

// 10,000 pending timed waits that mostly do not fire (the common case: delayed hit reactions).
void BM_Frame_10kPendingAfter(benchmark::State& state) {
    World world;
    std::vector<std::shared_ptr<Run>> runs;
    for (int i = 0; i < 10000; ++i) runs.push_back(Run::After(1e6f, [] {}));
    for (auto _ : state) world.eng->Step(1.0 / 60.0);
}
BENCHMARK(BM_Frame_10kPendingAfter)->Unit(benchmark::kMicrosecond);

// Creating and finishing one short Run (schedule, one frame wait, callback).
void BM_ScheduleAfterAndFire(benchmark::State& state) {
    World world;
    long calls = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) Run::After(0.0f, [&calls] { ++calls; });
        world.eng->Step(1.0 / 60.0);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ScheduleAfterAndFire)->Unit(benchmark::kMicrosecond);

}  // namespace
