#include "core/RoutineHost.h"

#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(RoutineHost);

void RoutineHost::Awake() {
    // A copy that a reloaded first scene brings along must not take over from the live host:
    // it is destroyed at the end of the frame, and clearing the slot then would orphan all work.
    if (!instance) instance = this;
}

void RoutineHost::OnDestroy() {
    if (instance.id() == engine::Weak<RoutineHost>(this).id()) instance.reset();
}
