/*
 * Carries out a listener call wired in a template: the weak target is resolved first, then either
 * the whole object gets the message or one registered component type does, and a step that finds
 * nothing logs and returns false.
 */
#include "engine/ui/UiEvent.h"

#include "base/Debug.h"
#include "engine/templates/ComponentRegistry.h"

namespace engine {

bool PersistentCall::Invoke() const {
    GameObject* go = target.get();
    if (go == nullptr) {
        Debug::LogErrorFormat("event listener {0}: its target object no longer exists", method);
        return false;
    }
    if (component.empty()) {
        if (go->SendMessage(method) > 0) return true;
        Debug::LogErrorFormat("event listener: no component of \"{0}\" has a method \"{1}\"", go->name(), method);
        return false;
    }
    // An unregistered type name gives a null entry and so a null c; past the check below, entry is
    // non-null as well.
    const ComponentRegistry::Entry* entry = ComponentRegistry::Find(component);
    Component* c = entry ? entry->find(*go) : nullptr;
    if (c == nullptr) {
        Debug::LogErrorFormat("event listener: \"{0}\" has no {1} component", go->name(), component);
        return false;
    }
    if (!entry->callMethod(*c, method)) {
        Debug::LogErrorFormat("event listener: {0} has no method \"{1}\"", component, method);
        return false;
    }
    return true;
}

}  // namespace engine
