// The engine instance: owns every piece of global state (scenes, objects, time, routines,
// random source, platform backends) and runs the frame loop. Exactly one exists at a time;
// the static facades (Time, Scenes, Resources, Random, Device, Application, Screen, Physics)
// reach it. Tests create a fresh one per test (see engine/testing/EngineFixture.h).
//
// ONE FRAME, in this order:
//   1. FramePhase::Input hooks       platform events, input, network transfers
//   2. physics steps                 FixedUpdate, then routines waiting for WaitForFixedUpdate,
//                                    as many fixedDeltaTime steps as the game time allows
//   3. Start                         of behaviours enabled since the last frame
//   4. Update
//   5. routines                      NextFrame, WaitForSeconds(Realtime), WaitUntil/While
//   6. LateUpdate
//   7. FramePhase::Render hooks      drawing
//   8. routines                      WaitForEndOfFrame
//   9. deferred destruction          Destroy() calls of this frame, then memory release
//  10. pending scene load            Scenes::LoadScene requested this frame
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/time/Clock.h"

namespace engine {

class DeviceBackend;

enum class FramePhase { Input, Render };

struct EngineConfig {
    std::unique_ptr<Clock> clock;           // default: SteadyClock
    std::unique_ptr<WallClock> wallClock;   // default: SystemWallClock
    std::unique_ptr<DeviceBackend> device;  // default: SystemDevice
    std::string assetDir;                   // default: $VARNHOLD_ASSETS, else "assets"
    std::optional<uint32_t> randomSeed;     // default: from the wall clock
    int screenWidth = 720;
    int screenHeight = 1280;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    /// Destroys every object (OnDisable and OnDestroy run) and every routine.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The running engine; asserts that one exists.
    static Engine& Current();
    static Engine* TryCurrent();

    // the frame loop
    /// Runs one frame whose unscaled delta is `seconds` (a ManualClock is advanced by it).
    void Step(double seconds);
    /// Runs `frames` frames of `seconds` each.
    void Step(int frames, double seconds);
    /// Runs one frame timed by the clock (delta = time since the previous frame).
    void Frame();
    /// Real-time loop: frames paced to Application::targetFrameRate until Application::Quit().
    /// Returns the exit code given to Quit.
    int Run();
    /// True while a frame is being run.
    bool inFrame() const;

    // extension points
    using HookId = uint32_t;
    /// Adds a function run every frame in `phase` (in the order added); returns its id.
    HookId AddFrameHook(FramePhase phase, std::function<void()> hook);
    void RemoveFrameHook(HookId id);
    /// Delivers OnApplicationPause(paused) to every active and enabled behaviour (platform layer).
    /// While paused, game time does not advance (deltaTime is 0, no physics steps); real time does.
    void SetApplicationPaused(bool paused);
    /// Sees every change of the application pause before the behaviours hear of it (recording
    /// a run); empty to remove.
    void SetPauseTap(std::function<void(bool paused)> tap);

    // backends
    Clock& clock();
    WallClock& wallClock();
    DeviceBackend& device();
    /// Root of the asset folders (templates are under <assetDir>/templates).
    const std::string& assetDir() const;
    /// Points the engine at another asset root (tests with their own data); forgets parsed templates.
    void SetAssetDir(std::string dir);

    struct State;
    /// Engine internals, for the engine's own sources.
    State& state() { return *state_; }

private:
    void RunFrameBody(double seconds);
    void RunHooks(FramePhase phase);

    std::unique_ptr<State> state_;
};

}  // namespace engine
