#include "core/SceneManager.h"

#include "core/DontDestroy.h"
#include "core/Transition.h"
#include "engine/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "engine/templates/ComponentRegistry.h"

namespace Varnhold {

ENGINE_REGISTER_COMPONENT(SceneManager);

std::string SceneManager::CurrentScene() { return engine::Scenes::GetActiveScene().name(); }

void SceneManager::MoveScene(Scene scene, bool useTransition, float duration) {
    MoveScene(scene, engine::Color::black(), useTransition, duration);
}

void SceneManager::MoveScene(Scene scene, engine::Color color, bool useTransition, float duration) {
    if (useTransition) {
        Transition::LoadLevel(base::EnumName(scene), duration, color);
    } else {
        engine::Scenes::LoadScene(base::EnumName(scene));
    }
}

void SceneManager::Restart() {
    if (DontDestroy* root = DontDestroy::Instance()) {
        // The old managers must be gone before the first scene's new ones wake up, or those
        // would find the old instances registered. Inside a frame the deferred destruction runs
        // before the deferred load; between frames the load would come first.
        if (engine::Engine::Current().inFrame()) {
            engine::Destroy(root->gameObject());
        } else {
            engine::DestroyImmediate(root->gameObject());
        }
    }
    engine::Scenes::LoadScene(0);
}

void SceneManager::ReloadFirstScene() { engine::Scenes::LoadScene(0); }

}  // namespace Varnhold
