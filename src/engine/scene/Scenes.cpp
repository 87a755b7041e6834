/*
 * Turns load requests into scene changes in two stages. LoadScene only checks the name and stores
 * it in the shared engine state; ApplyPendingSceneLoad later tears down the active scene, swaps in
 * a new one, fills it and notifies the callbacks. Game code runs during these steps and may change
 * the same state, so the pending name, the builder and the callback list are moved or copied out
 * before use.
 */
#include "engine/scene/Scenes.h"

#include <filesystem>

#include "base/Debug.h"
#include "engine/EngineState.h"
#include "engine/templates/Resources.h"

namespace engine {

using detail::Lifecycle;
using detail::S;

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_) out.push_back(r.get());
    return out;
}

void Scenes::SetBuildList(std::vector<std::string> names) { S().buildList = std::move(names); }

const std::vector<std::string>& Scenes::buildList() { return S().buildList; }

int Scenes::sceneCountInBuildSettings() { return static_cast<int>(S().buildList.size()); }

void Scenes::RegisterBuilder(std::string name, Builder builder) { S().builders[std::move(name)] = std::move(builder); }

bool Scenes::LoadScene(std::string_view name) {
    auto& s = S();
    // Checked at request time so that the caller gets the failure. At load time a registered
    // builder is preferred to a template of the same name.
    bool known = s.builders.find(name) != s.builders.end() || Resources::Exists("Scenes/" + std::string(name));
    if (!known) {
        Debug::LogError("LoadScene(\"" + std::string(name) + "\"): no builder is registered and there is no template " +
                        "templates/Scenes/" + std::string(name) + ".json");
        return false;
    }
    if (s.pendingLoad) {
        Debug::LogWarning("LoadScene(\"" + std::string(name) + "\") replaces the pending load of \"" + *s.pendingLoad +
                          "\"");
    }
    s.pendingLoad = std::string(name);
    return true;
}

bool Scenes::LoadScene(int buildIndex) {
    auto& list = S().buildList;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
        Debug::LogError("LoadScene(" + std::to_string(buildIndex) + "): the build list has " +
                        std::to_string(list.size()) + " scenes (Scenes::SetBuildList)");
        return false;
    }
    return LoadScene(list[static_cast<size_t>(buildIndex)]);
}

bool Scenes::loadPending() { return S().pendingLoad.has_value(); }

Scene& Scenes::GetActiveScene() { return *S().activeScene; }

Scene& Scenes::persistentScene() { return *S().persistentScene; }

Scenes::CallbackId Scenes::AddSceneLoaded(LoadedCallback callback) {
    auto& s = S();
    CallbackId id = s.nextCallbackId++;
    s.loadedCallbacks.emplace_back(id, std::move(callback));
    return id;
}

void Scenes::RemoveSceneLoaded(CallbackId id) {
    std::erase_if(S().loadedCallbacks, [&](const auto& entry) { return entry.first == id; });
}

namespace detail {

void ApplyPendingSceneLoad() {
    auto& s = S();
    if (!s.pendingLoad) return;
    std::string name = std::move(*s.pendingLoad);
    // Cleared before any game code runs, so a LoadScene from OnDestroy, a builder or a callback is
    // kept as the next request.
    s.pendingLoad.reset();

    for (GameObject* root : s.activeScene->GetRootGameObjects()) {
        if (root->alive()) Lifecycle::TeardownObject(*root);
    }
    Lifecycle::FlushDestroy();  // also whatever the OnDestroy calls queued

    int index = -1;
    for (size_t i = 0; i < s.buildList.size(); ++i) {
        // With {"Splash", "Main", "Game"}, "Main" gives 1; a name outside the list keeps -1, and
        // the last of duplicates counts.
        if (s.buildList[i] == name) index = static_cast<int>(i);
    }
    s.activeScene = std::make_unique<Scene>(name, index);
    if (auto it = s.builders.find(name); it != s.builders.end()) {
        // A copy, because the builder may register its own name again and replace the function
        // being run.
        auto builder = it->second;
        Lifecycle::Call([&] { builder(*s.activeScene); });
    } else {
        BuildSceneFromTemplate(*s.activeScene);
    }
    // Callbacks added during this round wait for the next load, and ones removed during it still
    // run this time.
    auto callbacks = s.loadedCallbacks;
    for (auto& [id, cb] : callbacks) Lifecycle::Call([&] { cb(*s.activeScene); });
}

}  // namespace detail
}  // namespace engine
