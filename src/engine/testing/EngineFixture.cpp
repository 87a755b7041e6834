/*
 * Builds the engine behind a test and moves it forward in whole frames. ResetEngine gives the
 * clocks and the device to the engine and keeps plain pointers to them, so references taken from
 * the fixture end with the next reset.
 */
#include "engine/testing/EngineFixture.h"

#include "engine/Engine.h"
#include "engine/time/Time.h"

namespace engine::testing {

EngineFixture::EngineFixture() { ResetEngine(); }

void EngineFixture::ResetEngine() {
    // The old engine is destroyed before the new one is built, so the two never overlap.
    engine_.reset();
    EngineConfig config;
    auto clock = std::make_unique<ManualClock>();
    auto wall = std::make_unique<ManualWallClock>();
    auto device = std::make_unique<TestDevice>();
    clock_ = clock.get();
    wallClock_ = wall.get();
    device_ = device.get();
    config.clock = std::move(clock);
    config.wallClock = std::move(wall);
    config.device = std::move(device);
    config.assetDir = VARNHOLD_ASSET_DIR;
    config.randomSeed = 12345;
    engine_ = std::make_unique<Engine>(std::move(config));
}

EngineFixture::~EngineFixture() { engine_.reset(); }

void EngineFixture::StepSeconds(double seconds) {
    // The small margin absorbs rounding in the summed frame times, so 2.0 seconds takes 120 frames
    // and not 121.
    double end = Time::unscaledTimeAsDouble() + seconds - 1e-9;
    while (Time::unscaledTimeAsDouble() < end) Step(1);
}

}  // namespace engine::testing
