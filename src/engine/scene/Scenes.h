// Scene loading by name or build index. A scene comes from a registered builder or else from
// the template assets/templates/Scenes/<Name>.json (see docs/engine.md for the format).
//
// LoadScene is deferred to a safe point: the end of the current frame, or the start of the next
// frame when called between frames. Then every object of the old scene is destroyed (the
// persistent root stays), the new scene becomes active, its objects are built and activated
// (Awake/OnEnable), and the scene-loaded callbacks run. Start follows in the next frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

class Scenes {
public:
    using Builder = std::function<void(Scene&)>;
    using LoadedCallback = std::function<void(Scene&)>;
    using CallbackId = uint32_t;

    /// Names of the build list in index order, e.g. {"Splash", "Main", "Game"}.
    static void SetBuildList(std::vector<std::string> names);
    static const std::vector<std::string>& buildList();
    static int sceneCountInBuildSettings();
    /// Builds the scene `name` in code instead of from its template (builder runs with the new
    /// scene active; objects it creates belong to it).
    static void RegisterBuilder(std::string name, Builder builder);

    /// Requests a single load (replaces the active scene). False (logged) for an unknown name.
    static bool LoadScene(std::string_view name);
    static bool LoadScene(int buildIndex);
    /// True while a requested load has not happened yet.
    static bool loadPending();

    static Scene& GetActiveScene();
    /// The persistent root's scene ("DontDestroyOnLoad").
    static Scene& persistentScene();

    /// Called after each load with the new scene (in the order added).
    static CallbackId AddSceneLoaded(LoadedCallback callback);
    static void RemoveSceneLoaded(CallbackId id);
};

}  // namespace engine
