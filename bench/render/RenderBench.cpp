// One frame of a busy battle drawn offscreen at 720x1280: 200 billboards on a textured ground,
// 40 HUD labels and 3 popups over dimmed backdrops. Each repetition is one frame; the median
// over the repetitions is the figure (run from the Release build):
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

struct BusyWorld {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SdlRenderer> renderer;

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
        renderer = SdlRenderer::CreateOffscreen(o);

        rendertest::BattleCamera();
        rendertest::Ground();
        const char* kinds[3] = {"Test/Blue", "Test/Red", "Test/Gold"};
        for (int i = 0; i < 200; ++i) {
            float x = -3.0f + 0.3f * static_cast<float>(i % 20);
            float z = 8.0f - 1.0f * static_cast<float>(i / 20);
            rendertest::Body(kinds[i % 3], {x, 0, z}, 0.6f);
        }
        GameObject* hud = GameObject::CreateUI("Hud");
        hud->AddComponent<Canvas>();
        for (int i = 0; i < 40; ++i) {
            Vector2 at{-300.0f + 150.0f * static_cast<float>(i % 5), 560.0f - 120.0f * static_cast<float>(i / 5)};
            rendertest::Label(hud, "Label", "HP " + std::to_string(100 + i * 7), at, {140, 36}, 24, Color::white());
        }
        rendertest::Popup(10, {0, 300}, "보상");
        rendertest::Popup(11, {0, 0}, "설정");
        rendertest::Popup(12, {0, -300}, "랭킹");
        engine->Step(1.0 / 60.0);
        renderer->RenderFrame();  // warm the texture and glyph caches
    }
};

BusyWorld& World() {
    static BusyWorld w;
    return w;
}

void BM_BusyFrame(benchmark::State& state) {
    BusyWorld& w = World();
    if (!w.renderer) {
        state.SkipWithError("offscreen renderer could not start");
        return;
    }
    for (auto _ : state) w.renderer->RenderFrame();
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(300)->ReportAggregatesOnly(true);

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
