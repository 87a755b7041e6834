// One frame of a busy battle drawn offscreen at 720x1280: 200 billboards on a textured ground,
// 40 HUD labels and 3 popups over dimmed backdrops. Each repetition is one frame; the median
// over the repetitions is the figure, and draw_calls the SDL calls of a frame (run from the
// Release build):
//   SDL_VIDEODRIVER=offscreen build/release/bench/render/render_bench
#include <cstdlib>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "Scenes.h"
#include "engine/Engine.h"
#include "engine/platform/Device.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/UiComponents.h"

namespace {

using namespace engine;

/// The busy scene and a renderer drawing it: software blits (the offscreen backend as it runs),
/// or the accelerated window's batches drawn offscreen to count its calls.
struct BusyWorld {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SdlRenderer> blits;
    std::unique_ptr<SdlRenderer> batched;

    BusyWorld() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        EngineConfig config;
        config.clock = std::make_unique<ManualClock>();
        config.device = std::make_unique<TestDevice>();
        config.randomSeed = 1;
        engine = std::make_unique<Engine>(std::move(config));
        RegisterEngineUiComponents();
        RegisterEngineRenderComponents();
        rendertest::AddPictures();
        SdlRenderer::Options o;
        o.width = 720;
        o.height = 1280;
        blits = SdlRenderer::CreateOffscreen(o);
        o.batchGeometry = true;
        batched = SdlRenderer::CreateOffscreen(o);
        rendertest::BusyBattle();
        rendertest::BusyPopups();
        engine->Step(1.0 / 60.0);
        // Warm the texture and glyph caches and the ground's picture.
        if (blits) blits->RenderFrame();
        if (batched) batched->RenderFrame();
    }
};

BusyWorld& World() {
    static BusyWorld w;
    return w;
}

void RunFrames(benchmark::State& state, SdlRenderer* renderer) {
    if (!renderer) {
        state.SkipWithError("offscreen renderer could not start");
        return;
    }
    for (auto _ : state) renderer->RenderFrame();
    state.counters["draw_calls"] = renderer->drawCalls();
}

// Goal: at most 6 ms.
void BM_BusyFrame(benchmark::State& state) { RunFrames(state, World().blits.get()); }
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(300)->ReportAggregatesOnly(true);

// The same frame with the camera moving every frame (a shake), so the ground's picture is drawn
// again each time: what a frame costs when the cache cannot help.
void BM_BusyFrameCameraMoving(benchmark::State& state) {
    SdlRenderer* renderer = World().blits.get();
    Transform* cam = Camera::main()->transform();
    const Vector3 rest = cam->position();
    static int frame = 0;  // each repetition is a call of its own: keep alternating across them
    for (auto _ : state) {
        cam->SetPosition(rest + Vector3{(++frame % 2 == 0) ? 0.02f : -0.02f, 0, 0});
        if (renderer) renderer->RenderFrame();
    }
    cam->SetPosition(rest);
    if (!renderer) state.SkipWithError("offscreen renderer could not start");
}
BENCHMARK(BM_BusyFrameCameraMoving)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(100)->ReportAggregatesOnly(true);

// The accelerated window's way, here on the software renderer: the figure is draw_calls (goal: at
// most 100); its time says little, SDL's software triangles being slower than its blits.
void BM_BusyFrameBatched(benchmark::State& state) { RunFrames(state, World().batched.get()); }
BENCHMARK(BM_BusyFrameBatched)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(30)->ReportAggregatesOnly(true);

void BM_BuildDrawListOnly(benchmark::State& state) {
    World();  // builds the scene the draw list walks
    DrawList list;
    for (auto _ : state) {
        BuildDrawList(list, 720, 1280);
        benchmark::DoNotOptimize(list.commands.data());
    }
    state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_BuildDrawListOnly)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(300)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
