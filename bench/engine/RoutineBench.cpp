// Routine scheduling: 10,000 live routines resumed every frame, each waiting for the next frame
// (the common case), and the same number on game-time waits that stay pending.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Core.h"

namespace {

// Measures the routine scheduler in three situations: routines resumed on every frame, routines
// waiting on timers, and routines started and stopped in bulk. Each benchmark makes its own engine
// and a single Host object that carries all its routines. The first two time engine steps, while
// the third never steps and times only the calls on the host.
class Host : public engine::Behaviour {};

// The coroutine keeps the pointer across its waits, so the counter must outlive the last resume.
// It counts after the wait, so a routine that was started but never resumed adds nothing.
engine::Routine EveryFrame(long* counter) {
    for (;;) {
        co_await engine::NextFrame();
        ++*counter;
    }
}

// Waits again as soon as a wait ends, so the number of pending timers stays the same throughout.
engine::Routine Timer(float seconds) {
    for (;;) co_await engine::WaitForSeconds(seconds);
}

std::unique_ptr<engine::Engine> MakeEngine() {
    engine::EngineConfig config;
    config.clock = std::make_unique<engine::ManualClock>();
    config.wallClock = std::make_unique<engine::ManualWallClock>();
    config.device = std::make_unique<engine::TestDevice>();
    config.randomSeed = 1;
    return std::make_unique<engine::Engine>(std::move(config));
}

void BM_RoutinesNextFrame(benchmark::State& state) {
    auto engine = MakeEngine();
    auto* host = engine::GameObject::Create("Host")->AddComponent<Host>();
    long resumed = 0;
    for (int i = 0; i < state.range(0); ++i) host->StartRoutine(EveryFrame(&resumed));
    for (auto _ : state) engine->Step(1.0 / 60.0);
    // Should read about the number of routines, 10,000 here; less would mean that some were not
    // resumed on every frame.
    state.counters["resumes/frame"] = static_cast<double>(resumed) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(resumed);
}
BENCHMARK(BM_RoutinesNextFrame)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RoutinesPendingTimers(benchmark::State& state) {
    auto engine = MakeEngine();
    auto* host = engine::GameObject::Create("Host")->AddComponent<Host>();
    // Waits run from 1.00 to 1.99 seconds in steps of 0.01, so 10,000 routines put 100 on each
    // length and do not all fall due in one frame.
    for (int i = 0; i < state.range(0); ++i) host->StartRoutine(Timer(1.0f + static_cast<float>(i % 100) * 0.01f));
    for (auto _ : state) engine->Step(1.0 / 60.0);
}
BENCHMARK(BM_RoutinesPendingTimers)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StartAndStop(benchmark::State& state) {
    auto engine = MakeEngine();
    auto* host = engine::GameObject::Create("Host")->AddComponent<Host>();
    long resumed = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) host->StartRoutine(EveryFrame(&resumed));
        // Empties the host within the pass; otherwise each pass would pile another 1,000 routines
        // on the last.
        host->StopAllRoutines();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_StartAndStop)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
