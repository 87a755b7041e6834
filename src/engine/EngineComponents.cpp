// The engine's own template components; the Engine constructor registers them, so they cannot
// be dropped by the linker like a layer's unreferenced object files.
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/templates/ComponentRegistry.h"

namespace engine {

void RegisterEngineComponents() {
    ComponentRegistry::Register<Animator>("Animator");
    ComponentRegistry::Register<ParticleEffect>("ParticleEffect");
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    ComponentRegistry::Register<SphereCollider>("SphereCollider");
}

}  // namespace engine
