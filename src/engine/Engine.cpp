/*
 * Owns the engine's state and drives it one frame at a time. Step is told its delta while Frame
 * measures it on the clock; both end in RunFrameBody, which updates the time fields and then runs
 * hooks, ticks and routines in a fixed order. The inFrame flag keeps one frame from starting
 * inside another. The static Time, Application and Screen functions work on the same state through
 * S(), so they need a running engine.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "base/Debug.h"
#include "engine/EngineState.h"
#include "engine/platform/Application.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// Does not own the engine; the constructor sets it and the destructor clears it.
Engine* g_current = nullptr;

std::string DefaultAssetDir() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("VARNHOLD_ASSETS"); env != nullptr && *env != '\0') return env;
    return "assets";
}
}  // namespace

using detail::Lifecycle;

Engine::Engine(EngineConfig config) : state_(std::make_unique<State>()) {
    if (g_current != nullptr) {
        Debug::LogAssertion("a second Engine was created while one is running; the first is replaced");
    }
    // Set before the rest of the constructor because static facades such as Random reach their
    // state through the running engine.
    g_current = this;
    State& s = *state_;
    s.clock = config.clock ? std::move(config.clock) : std::make_unique<SteadyClock>();
    s.wallClock = config.wallClock ? std::move(config.wallClock) : std::make_unique<SystemWallClock>();
    s.device = config.device ? std::move(config.device) : std::make_unique<SystemDevice>();
    s.assetDir = config.assetDir.empty() ? DefaultAssetDir() : config.assetDir;
    s.screenWidth = config.screenWidth;
    s.screenHeight = config.screenHeight;
    s.startClock = s.clock->Now();
    s.activeScene = std::make_unique<Scene>("Untitled", -1);
    s.persistentScene = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    // The product is wrapped below 2^32 first, since casting a double outside the range of
    // uint32_t is undefined.
    uint32_t seed = config.randomSeed ? *config.randomSeed
                                      : static_cast<uint32_t>(std::fmod(s.wallClock->UtcNow() * 1000.0, 4294967296.0));
    Random::InitState(seed);
    RegisterEngineComponents();
}

Engine::~Engine() {
    State& s = *state_;
    // Everything gets its OnDisable/OnDestroy, persistent objects last (they outlive scenes).
    for (Scene* scene : {s.activeScene.get(), s.persistentScene.get()}) {
        for (GameObject* root : scene->GetRootGameObjects()) {
            // A callback of an earlier root may already have torn this one down, hence the alive()
            // test.
            if (root->alive()) Lifecycle::TeardownObject(*root);
        }
    }
    // Memory is released only after all teardowns, and g_current is cleared last, so OnDisable and
    // OnDestroy code can still use the static facades.
    s.pendingDestroy.clear();
    s.routines.DestroyAll();
    s.graveComponents.clear();
    s.graveObjects.clear();
    s.activeScene.reset();
    s.persistentScene.reset();
    g_current = nullptr;
}

Engine& Engine::Current() {
    assert(g_current != nullptr && "no Engine is running");
    return *g_current;
}

Engine* Engine::TryCurrent() { return g_current; }

bool Engine::inFrame() const { return state_->inFrame; }

void Engine::Step(double seconds) {
    if (state_->inFrame) {
        Debug::LogError("Engine::Step called from inside a frame; ignored (schedule work with a routine instead)");
        return;
    }
    if (seconds < 0) seconds = 0;
    // Only manual clocks can be moved; with a real clock the frame still takes `seconds` as its
    // delta.
    if (auto* manual = dynamic_cast<ManualClock*>(state_->clock.get())) manual->Advance(seconds);
    if (auto* wall = dynamic_cast<ManualWallClock*>(state_->wallClock.get())) wall->Advance(seconds);
    // Noted after the advance so that a later Frame() does not count this time again: a manual
    // clock stepped from 10 to 10.5 and then left alone gives that Frame() a delta of 0.
    state_->lastFrameClock = state_->clock->Now();
    RunFrameBody(seconds);
}

void Engine::Step(int frames, double seconds) {
    for (int i = 0; i < frames; ++i) Step(seconds);
}

void Engine::Frame() {
    State& s = *state_;
    if (s.inFrame) {
        Debug::LogError("Engine::Frame called from inside a frame; ignored");
        return;
    }
    double now = s.clock->Now();
    // The first frame has no earlier reading and gets 0, as does a clock that went backwards.
    double dt = s.lastFrameClock ? std::max(0.0, now - *s.lastFrameClock) : 0.0;
    s.lastFrameClock = now;
    RunFrameBody(dt);
}

void Engine::RunFrameBody(double dt) {
    State& s = *state_;
    s.inFrame = true;
    if (s.pendingLoad) detail::ApplyPendingSceneLoad();  // requested between frames
    ++s.frameCount;
    s.unscaledDelta = dt;
    s.unscaledTime += dt;
    // The cap comes before the scale: with the default cap of 1/3 and a scale of 2, a 2 second
    // hitch adds about 0.67 to game time but the full 2 to unscaled time.
    s.delta = std::min(dt, static_cast<double>(s.maxDelta)) * s.timeScale;
    s.time += s.delta;
    // The first frame takes its delta whole, later ones move a fifth of the way: from 0.02, a
    // delta of 0.04 gives 0.024.
    s.smoothDelta = s.frameCount == 1 ? s.delta : s.smoothDelta + (s.delta - s.smoothDelta) * 0.2;

    ++s.frameStep;
    RunHooks(FramePhase::Input);

    // Physics steps catch game time up in whole fixed steps.
    while (s.fixedDelta > 0 && s.fixedTime + s.fixedDelta <= s.time + 1e-6) {
        ++s.frameStep;
        s.fixedTime += s.fixedDelta;
        // While this is set, Time::deltaTime and Time::time answer with the fixed step and fixed
        // time, so it must be cleared before Update runs.
        s.inFixed = true;
        Lifecycle::Tick(2);
        s.routines.RunFixedStep();
        s.inFixed = false;
    }

    ++s.frameStep;
    Lifecycle::RunStartQueue();
    ++s.frameStep;
    Lifecycle::Tick(0);
    ++s.frameStep;
    s.routines.RunFrameWaits();
    ++s.frameStep;
    Lifecycle::Tick(1);
    ++s.frameStep;
    RunHooks(FramePhase::Render);
    ++s.frameStep;
    s.routines.RunEndOfFrame();
    ++s.frameStep;
    Lifecycle::FlushDestroy();
    // inFrame is still set here, so code run by the load cannot start a nested frame.
    if (s.pendingLoad) detail::ApplyPendingSceneLoad();
    s.inFrame = false;
}

void Engine::RunHooks(FramePhase phase) {
    State& s = *state_;
    // The ids are copied first because hooks may change the list. A hook added meanwhile waits
    // until its phase next runs; one removed before its turn is skipped.
    std::vector<HookId> ids;
    for (const auto& h : s.hooks) {
        if (h.phase == phase) ids.push_back(h.id);
    }
    for (HookId id : ids) {
        // Look up again: a hook may remove others (or itself).
        auto it = std::find_if(s.hooks.begin(), s.hooks.end(), [&](const State::Hook& h) { return h.id == id; });
        if (it == s.hooks.end()) continue;
        // Called through a copy: a hook that removes itself would otherwise destroy the function
        // being run, and one that adds another could make the vector move it.
        auto fn = it->fn;
        Lifecycle::Call(fn);
    }
}

int Engine::Run() {
    State& s = *state_;
    // Cleared so that Run can be called again after a Quit; a Quit made before this call is
    // dropped.
    s.quit = false;
    bool manual = dynamic_cast<ManualClock*>(s.clock.get()) != nullptr;
    while (!s.quit) {
        // Read on each pass, so a new rate takes effect with the next frame; zero or less means
        // 60.
        int fps = s.targetFrameRate > 0 ? s.targetFrameRate : 60;
        double frameLength = 1.0 / fps;
        double begin = s.clock->Now();
        if (manual) {
            // Step moves the manual clock itself; Frame would wait on a clock that nobody
            // advances.
            Step(frameLength);  // bots on a manual clock: no sleeping
            continue;
        }
        Frame();
        // At 60 frames per second a frame that took 10 ms sleeps about 6.7 ms. An overlong frame
        // skips the sleep, and its lateness is not made up later.
        double rest = frameLength - (s.clock->Now() - begin);
        if (rest > 0) std::this_thread::sleep_for(std::chrono::duration<double>(rest));
    }
    return s.exitCode;
}

Engine::HookId Engine::AddFrameHook(FramePhase phase, std::function<void()> hook) {
    HookId id = state_->nextHookId++;
    state_->hooks.push_back({id, phase, std::move(hook)});
    return id;
}

void Engine::RemoveFrameHook(HookId id) {
    std::erase_if(state_->hooks, [&](const State::Hook& h) { return h.id == id; });
}

void Engine::SetApplicationPaused(bool paused) {
    if (state_->paused == paused) return;
    state_->paused = paused;
    Lifecycle::SendPause(paused);
}

Clock& Engine::clock() { return *state_->clock; }
WallClock& Engine::wallClock() { return *state_->wallClock; }
DeviceBackend& Engine::device() { return *state_->device; }
const std::string& Engine::assetDir() const { return state_->assetDir; }
void Engine::SetAssetDir(std::string dir) {
    state_->assetDir = std::move(dir);
    state_->templateCache.clear();
}

// ---- Time -----------------------------------------------------------------------------------

using detail::S;

float Time::deltaTime() { return S().inFixed ? S().fixedDelta : static_cast<float>(S().delta); }
float Time::unscaledDeltaTime() { return static_cast<float>(S().unscaledDelta); }
float Time::smoothDeltaTime() { return static_cast<float>(S().smoothDelta); }
float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::timeAsDouble() { return S().inFixed ? S().fixedTime : S().time; }
float Time::unscaledTime() { return static_cast<float>(S().unscaledTime); }
double Time::unscaledTimeAsDouble() { return S().unscaledTime; }
// Measured from the reading taken in the constructor, so it starts near 0 whatever the clock
// shows.
float Time::realtimeSinceStartup() { return static_cast<float>(S().clock->Now() - S().startClock); }
int Time::frameCount() { return S().frameCount; }
float Time::timeScale() { return S().timeScale; }
// NaN, infinity and negative values become 0, which stops game time while unscaled time runs on.
void Time::SetTimeScale(float scale) { S().timeScale = std::isfinite(scale) && scale > 0 ? scale : 0.0f; }
float Time::fixedDeltaTime() { return S().fixedDelta; }
void Time::SetFixedDeltaTime(float seconds) {
    // Written as a negation so that NaN is refused too.
    if (!(seconds > 0)) {
        Debug::LogError("Time::SetFixedDeltaTime(" + std::to_string(seconds) + "): the step must be positive");
        return;
    }
    S().fixedDelta = seconds;
}
float Time::fixedTime() { return static_cast<float>(S().fixedTime); }
float Time::maximumDeltaTime() { return S().maxDelta; }
// Kept at least one fixed step long, so the cap cannot cut a frame below a physics step at normal
// scale.
void Time::SetMaximumDeltaTime(float seconds) { S().maxDelta = std::max(seconds, S().fixedDelta); }
bool Time::inFixedTimeStep() { return S().inFixed; }

// ---- Application / Screen -------------------------------------------------------------------

int Application::targetFrameRate() { return S().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }
// Only sets flags: the current frame still finishes, and Run tests `quit` before starting another.
void Application::Quit(int exitCode) {
    S().quit = true;
    S().exitCode = exitCode;
}
bool Application::isQuitting() { return S().quit; }
bool Application::isPaused() { return S().paused; }

int Screen::width() { return S().screenWidth; }
int Screen::height() { return S().screenHeight; }
void Screen::SetSize(int width, int height) {
    S().screenWidth = width;
    S().screenHeight = height;
}
float Screen::dpi() { return S().dpi; }
void Screen::SetDpi(float dpi) { S().dpi = dpi; }
int Screen::sleepTimeout() { return S().sleepTimeout; }
void Screen::SetSleepTimeout(int value) { S().sleepTimeout = value; }

}  // namespace engine
