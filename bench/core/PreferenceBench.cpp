// Cost of the durable preference writes: by default every SavePreference commits and syncs before
// returning; the client coalesces them to one commit per second of frames.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "core/Extensions.h"
#include "core/Preference.h"

namespace {

// Something like the design data or a player record: JSON rows with varied numbers and names.
std::string JsonText(size_t size) {
    std::mt19937 rng(7);
    std::string text = "[";
    for (int row = 0; text.size() < size; ++row) {
        text += "{\"id\":" + std::to_string(row) + ",\"name\":\"용사_" + std::to_string(rng() % 9973) +
                "\",\"atk\":" + std::to_string(rng() % 100000) + ",\"rate\":0." + std::to_string(rng() % 1000) + "},";
    }
    text.resize(size);
    return text;
}

struct BenchStore {
    BenchStore() {
        dir = std::filesystem::temp_directory_path() / ("varnhold-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        Preference::OpenStore(dir);
    }
    ~BenchStore() {
        Preference::CloseStore();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

void BM_SavePreference_String200KB(benchmark::State& state) {
    BenchStore store;
    const std::string text = JsonText(200 * 1024);
    for (auto _ : state) Preference::SavePreference(Pref::SPEC_DATA, text);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["stored_bytes"] = static_cast<double>(Preference::Store().GetString("SPEC_DATA")->size());
}
BENCHMARK(BM_SavePreference_String200KB)->Unit(benchmark::kMillisecond);

void BM_LoadPreference_String200KB(benchmark::State& state) {
    BenchStore store;
    const std::string text = JsonText(200 * 1024);
    Preference::SavePreference(Pref::SPEC_DATA, text);
    for (auto _ : state) benchmark::DoNotOptimize(Preference::LoadPreference(Pref::SPEC_DATA, ""));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadPreference_String200KB)->Unit(benchmark::kMillisecond);

void BM_Compress200KB(benchmark::State& state) {
    const std::string text = JsonText(200 * 1024);
    for (auto _ : state) benchmark::DoNotOptimize(Extensions::Compress(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Compress200KB)->Unit(benchmark::kMillisecond);

void BM_SavePreference_Int(benchmark::State& state) {
    BenchStore store;
    int i = 0;
    for (auto _ : state) Preference::SavePreference(Pref::FPS, ++i);
}
BENCHMARK(BM_SavePreference_Int)->Unit(benchmark::kMicrosecond);

// One frame of 1/60 s with one save in it, as the client runs them: commits at most once a second.
void BM_SavePreference_Int_CoalescedFrame(benchmark::State& state) {
    BenchStore store;
    Preference::Store().SetCommitInterval(1.0);
    int64_t frame = 0;
    for (auto _ : state) {
        Preference::SavePreference(Pref::FPS, static_cast<int>(++frame));
        Preference::Store().CommitIfDue(static_cast<double>(frame) / 60.0);
    }
    state.counters["commits_per_60_frames"] = static_cast<double>(Preference::Store().Commits()) * 60.0 /
                                              static_cast<double>(frame);
}
BENCHMARK(BM_SavePreference_Int_CoalescedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

