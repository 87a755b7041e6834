/*
 * Awake destroys a newcomer when another instance exists and skips the base Awake for it; Start
 * makes the surviving object outlive scene loads.
 */
#include "core/DontDestroy.h"

#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(DontDestroy);

void DontDestroy::Awake() {
    if (Instance() != nullptr && Instance() != this) {
        engine::DestroyImmediate(gameObject());
        return;
    }
    SceneSingleton::Awake();
}

void DontDestroy::Start() { engine::DontDestroyOnLoad(gameObject()); }
