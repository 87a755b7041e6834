// The whole headless frame of a long session, without the bot and without drawing: the real
// client against the real local server, played by a script (tests/integration/ScriptedSession),
// ten game minutes at 60 frames a second with one seed. Each frame's engine time is kept; the
// counters give the median and the 99th percentile over the session and the median of each
// two-minute segment, so a frame that slows as the process ages shows as growth.
//
//   session_bench     (from a Release build configured with -DVARNHOLD_TESTS=ON)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "ScriptedSession.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kSegments = 5;
constexpr int kFramesPerSegment = 2 * 60 * 60;

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    auto at = v.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), at, v.end());
    return *at;
}

void BM_HeadlessSessionFrame(benchmark::State& state) {
    nettest::GameServer server;
    for (auto _ : state) {
        nettest::TempDir data;
        ScriptedSession session(server.Host(), data.Path(), kStep, 7);
        if (!session.EnterGame()) {
            state.SkipWithError("the session did not reach the game scene");
            return;
        }
        std::vector<double> all;
        for (int segment = 0; segment < kSegments; ++segment) {
            std::vector<double> frames;
            for (int i = 0; i < kFramesPerSegment; ++i) frames.push_back(session.Step() * 1e3);
            state.counters["seg" + std::to_string(segment + 1) + "_median_ms"] = Quantile(frames, 0.5);
            all.insert(all.end(), frames.begin(), frames.end());
        }
        state.counters["median_ms"] = Quantile(all, 0.5);
        state.counters["p99_ms"] = Quantile(all, 0.99);
        state.counters["objects"] = static_cast<double>(ScriptedSession::Count().objects);
    }
}
BENCHMARK(BM_HeadlessSessionFrame)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
