#include "core/SceneSingleton.h"

void SceneSingletonBase::SetAsSingleton(engine::GameObject* object, bool set) {
    if (!object) return;
    for (SceneSingletonBase* singleton : object->GetComponents<SceneSingletonBase>()) singleton->SetAsSingleton(set);
}
