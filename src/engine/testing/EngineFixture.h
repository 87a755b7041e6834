// GoogleTest fixture: a fresh engine per test with a manual clock, a manual wall clock, a test
// device (temporary data folder) and a fixed random seed; global state never leaks between tests.
//
//   class PopupTest : public engine::testing::EngineFixture {};
//   TEST_F(PopupTest, ClosesAfterTwoSeconds) {
//       auto* pop = engine::Resources::Instantiate<ToastPop>("UI/Popups/ToastPop");
//       StepSeconds(2.0);
//       EXPECT_FALSE(pop->gameObject()->activeSelf());
//   }
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/objects/GameObject.h"
#include "engine/platform/Device.h"
#include "engine/time/Clock.h"

namespace engine::testing {

class EngineFixture : public ::testing::Test {
protected:
    /// Frame length of Step() (60 frames per second).
    static constexpr double kFrame = 1.0 / 60.0;

    EngineFixture();
    ~EngineFixture() override;

    Engine& engine() { return *engine_; }
    ManualClock& clock() { return *clock_; }
    ManualWallClock& wallClock() { return *wallClock_; }
    TestDevice& device() { return *device_; }

    /// Runs `frames` frames of kFrame seconds.
    void Step(int frames = 1) { engine_->Step(frames, kFrame); }
    /// Runs `frames` frames of `seconds` each.
    void StepWith(int frames, double seconds) { engine_->Step(frames, seconds); }
    /// Runs frames of kFrame until at least `seconds` of unscaled time passed.
    void StepSeconds(double seconds);
    /// Destroys the engine (every object gets OnDisable/OnDestroy) and starts a fresh one.
    void ResetEngine();
    /// A new active object at the root of the active scene (or under `parent`).
    GameObject* Create(const char* name = "GameObject", GameObject* parent = nullptr) {
        return GameObject::Create(name, parent ? parent->transform() : nullptr);
    }

private:
    ManualClock* clock_ = nullptr;          // owned by the engine
    ManualWallClock* wallClock_ = nullptr;  // owned by the engine
    TestDevice* device_ = nullptr;          // owned by the engine
    std::unique_ptr<Engine> engine_;
};

}  // namespace engine::testing
