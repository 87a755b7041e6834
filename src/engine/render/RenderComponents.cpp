/*
 * Hands the three drawing components to the registry's macros, once at file scope and once in a
 * function that other code can call.
 */
#include "engine/render/RenderComponents.h"

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/templates/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Camera);
ENGINE_REGISTER_COMPONENT(SpriteRenderer);
ENGINE_REGISTER_COMPONENT(QuadRenderer);

void RegisterEngineRenderComponents() {
    ENGINE_LINK_COMPONENT(Camera);
    ENGINE_LINK_COMPONENT(SpriteRenderer);
    ENGINE_LINK_COMPONENT(QuadRenderer);
}

}  // namespace engine
