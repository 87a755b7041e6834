// Registers the world-drawing components (Camera, SpriteRenderer, QuadRenderer) with the
// component registry.
#pragma once

namespace engine {
void RegisterEngineRenderComponents();
}  // namespace engine
