// Internal: the state behind Engine and the static facades. Not for use outside src/engine.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/Engine.h"
#include "engine/objects/GameObject.h"
#include "engine/platform/Device.h"
#include "engine/platform/Random.h"
#include "engine/routines/RoutineScheduler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"

namespace engine {

class Collider;

struct Engine::State {
    // backends
    std::unique_ptr<Clock> clock;
    std::unique_ptr<WallClock> wallClock;
    std::unique_ptr<DeviceBackend> device;
    std::string assetDir;

    // time (doubles inside, floats at the facade)
    double unscaledDelta = 0, delta = 0, smoothDelta = 0;
    double time = 0, unscaledTime = 0, fixedTime = 0;
    float timeScale = 1.0f;
    float fixedDelta = 0.02f;
    float maxDelta = 1.0f / 3.0f;
    int frameCount = 0;
    bool inFixed = false;
    double startClock = 0;
    std::optional<double> lastFrameClock;  // clock reading at the previous Frame()

    // application and screen
    int targetFrameRate = -1;
    bool quit = false;
    int exitCode = 0;
    bool paused = false;
    std::function<void(bool)> pauseTap;
    int screenWidth = 720, screenHeight = 1280;
    float dpi = 320.0f;
    int sleepTimeout = -2;
    bool inFrame = false;

    Random::State random{};

    // scenes
    std::unique_ptr<Scene> activeScene;
    std::unique_ptr<Scene> persistentScene;
    std::vector<std::string> buildList;
    std::map<std::string, Scenes::Builder, std::less<>> builders;
    std::vector<std::pair<Scenes::CallbackId, Scenes::LoadedCallback>> loadedCallbacks;
    Scenes::CallbackId nextCallbackId = 1;
    std::optional<std::string> pendingLoad;

    // lifecycle
    std::vector<Weak<Behaviour>> startQueue;
    std::vector<Weak<Behaviour>> ticks[3];  // Update, LateUpdate, FixedUpdate (bit 1, 2, 4)
    bool ticksDirty[3] = {false, false, false};
    std::vector<ObjectId> pendingDestroy;
    std::vector<std::unique_ptr<GameObject>> graveObjects;
    std::vector<std::unique_ptr<Component>> graveComponents;
    int callbackDepth = 0;  // > 0 while game code called by the engine runs
    int childWalks = 0;     // live ChildRange walks
    std::vector<std::function<void()>> deferredHierarchy;  // changes made during a walk
    std::vector<std::vector<Component*>> live;  // by class key: attached, not yet torn down
    uint64_t hierarchyVersion = 1;              // detail::HierarchyVersion
    uint64_t frameStep = 0;                     // detail::FrameStepSerial (counts on between frames)

    RoutineScheduler routines;

    struct Hook {
        HookId id;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks;
    HookId nextHookId = 1;

    std::vector<Weak<Collider>> colliders;

    std::map<std::string, std::unique_ptr<rapidjson::Document>, std::less<>> templateCache;
};

namespace detail {

/// The running engine's state; asserts that an engine exists.
Engine::State& S();

/// Lifecycle propagation; the one place that calls the hooks.
class Lifecycle {
public:
    /// Brings a behaviour's delivered state (Awake/OnEnable/OnDisable) in line with its flags.
    static void Sync(Behaviour& b);
    /// After an activation change of `root`: parents first when it became active, children
    /// first (and routines stopped) when it became inactive.
    static void Refresh(GameObject& root, bool becameActive);
    /// Logical destruction now; memory goes to the graveyard.
    static void TeardownObject(GameObject& go);
    static void TeardownComponent(Component& c);
    /// Moves a subtree between owners; `to` nullptr = root of `scene`.
    static std::unique_ptr<GameObject> Detach(GameObject& go);
    static void Attach(std::unique_ptr<GameObject> go, GameObject* parent, Scene* scene, int index = -1);
    static void SetSceneRecursive(GameObject& go, Scene* scene);
    static void RunStartQueue();
    static void Tick(int list);  // 0 Update, 1 LateUpdate, 2 FixedUpdate
    static void FlushDestroy();
    static void ReleaseGraveyardIfIdle();
    static void SendPause(bool paused);
    /// Puts a component on, or takes it off, the live list of its class (FindLive).
    static void Enlist(Component& c);
    static std::vector<Component*> FindLive(bool (*isA)(Component*), bool includeInactive);
    /// Stores each object's position in its sibling list, from `from` on.
    static void NumberSiblings(std::vector<std::unique_ptr<GameObject>>& list, size_t from);
    static void Delist(Component& c);
    /// The object tree changed (HierarchyVersion).
    static void Changed() { ++S().hierarchyVersion; }
    /// Calls game code with the callback depth raised.
    template <class F>
    static void Call(F&& f) {
        auto& s = S();
        ++s.callbackDepth;
        f();
        --s.callbackDepth;
    }
};

/// Applies a pending scene load (end of frame, or start of the next one).
void ApplyPendingSceneLoad();
/// Fills `scene` from assets/templates/Scenes/<name>.json; false after logging.
bool BuildSceneFromTemplate(Scene& scene);

}  // namespace detail
}  // namespace engine
