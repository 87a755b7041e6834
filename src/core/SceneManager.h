// Moves between the game's scenes, with or without a colour fade, and restarts the game.
#pragma once

#include <string>

#include "core/Scene.h"
#include "core/SceneSingleton.h"
#include "engine/math/Color.h"

namespace Varnhold {

class SceneManager : public SceneSingleton<SceneManager> {
public:
    static constexpr std::string_view TypeName = "SceneManager";

    /// Name of the active scene.
    static std::string CurrentScene();
    /// Loads `scene` behind a black fade of `duration` seconds, or at once (this frame's end).
    static void MoveScene(Scene scene, bool useTransition = true, float duration = 0.2f);
    /// The same with a fade to `color`.
    static void MoveScene(Scene scene, engine::Color color, bool useTransition = true, float duration = 0.2f);

    /// Restart from nothing: destroys the persistent root with every manager under it and loads
    /// the first scene, whose managers start afresh.
    static void Restart();
    /// Back to the first scene keeping the persistent managers and their state; the root copy
    /// that the scene brings along removes itself.
    static void ReloadFirstScene();
};

}  // namespace Varnhold
