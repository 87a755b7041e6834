// Start-up cost of the generated content: every picture, and the sounds (effects apart from music,
// since music can be rendered when its track is first asked for). Run from the Release build.
#include <benchmark/benchmark.h>

#include "services/art/ArtLibrary.h"
#include "services/audio/SoundLibrary.h"

namespace {

// Times how long the art and sound libraries take to turn their loaded data into pictures and
// sounds. One group of benchmarks hands the whole job to BuildAll with a number from the
// benchmark's arguments, the other asks for items one by one through Get. A timed pass starts from
// a library that is new or has just been loaded again, so nothing made in an earlier pass makes
// the next one cheaper.
const std::string kAssets = VARNHOLD_ASSET_DIR;

void BM_AllPictures(benchmark::State& state) {
    for (auto _ : state) {
        art::ArtLibrary lib;
        lib.Load(kAssets + "/art", kAssets + "/design/quilmark-spec-1.json");
        benchmark::DoNotOptimize(lib.BuildAll(static_cast<int>(state.range(0))));
    }
}
// Wall time is the figure: by default the benchmark library goes by the main thread's CPU time,
// which leaves out work done on other threads.
BENCHMARK(BM_AllPictures)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OneCategory(benchmark::State& state, std::string prefix) {
    art::ArtLibrary lib;
    lib.Load(kAssets + "/art", kAssets + "/design/quilmark-spec-1.json");
    std::vector<std::string> names;
    for (const auto& n : lib.Names()) {
        // Searching backwards from position 0 can match only at the very start, so this is a plain
        // prefix test.
        if (n.rfind(prefix, 0) == 0) names.push_back(n);
    }
    for (auto _ : state) {
        // This runs inside the timed loop, so the cost of loading is part of each category's
        // figure.
        lib.Load(kAssets + "/art", kAssets + "/design/quilmark-spec-1.json");  // empties the cache
        for (const auto& n : names) benchmark::DoNotOptimize(lib.Get(n));
    }
    // Divide the time by this to get the cost per picture; 0 means that the prefix matched no
    // name.
    state.counters["pictures"] = static_cast<double>(names.size());
}
BENCHMARK_CAPTURE(BM_OneCategory, backgrounds, std::string("InGame/Background"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OneCategory, enemies, std::string("InGame/Enemy"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OneCategory, heroFrames, std::string("InGame/Hero"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OneCategory, thumbnails, std::string("Thumb/"))->Unit(benchmark::kMillisecond);

void BM_Sounds(benchmark::State& state, bool music) {
    for (auto _ : state) {
        audio::SoundLibrary lib;
        lib.Load(kAssets + "/audio");
        for (const auto& n : music ? lib.MusicNames() : lib.EffectNames()) benchmark::DoNotOptimize(lib.Get(n));
    }
}
BENCHMARK_CAPTURE(BM_Sounds, effects, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sounds, music, true)->Unit(benchmark::kMillisecond);

void BM_AllSoundsThreaded(benchmark::State& state) {
    for (auto _ : state) {
        audio::SoundLibrary lib;
        lib.Load(kAssets + "/audio");
        benchmark::DoNotOptimize(lib.BuildAll(static_cast<int>(state.range(0))));
    }
}
BENCHMARK(BM_AllSoundsThreaded)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
