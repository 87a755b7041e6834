/*
 * Works out a sprite's world size afresh on each call.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/ui/Sprites.h"

namespace engine {

// 200 pixels at 100 pixelsPerUnit give 2 units.
Vector2 SpriteRenderer::size() const { return Sprites::Size(sprite) / pixelsPerUnit; }

}  // namespace engine
