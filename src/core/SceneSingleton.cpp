/*
 * The untyped half of the singletons: it words the error for a missing manager and passes a
 * register or release request to each singleton component of one object, ignoring a null object.
 */
#include "core/SceneSingleton.h"

void SceneSingletonBase::LogMissing(std::string_view typeName, std::string_view caller) {
    Debug::LogErrorFormat(
        "{0}: no {1} is registered, so it does nothing. Put the {1} component in the scene before it runs "
        "(the scene-wide managers are on the persistent root of Splash, the battle's in Game); reported once",
        std::string(caller), std::string(typeName));
}

void SceneSingletonBase::SetAsSingleton(engine::GameObject* object, bool set) {
    if (!object) return;
    for (SceneSingletonBase* singleton : object->GetComponents<SceneSingletonBase>()) singleton->SetAsSingleton(set);
}
