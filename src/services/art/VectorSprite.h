// Pictures described as a list of shape layers (icons, widget pieces, projectiles).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "services/art/ArtDescs.h"
#include "services/art/Image.h"

namespace art {

/// Renders `sprite` with `colors` (the sprite's own, overridden by a variant's); problems such as an
/// unknown shape or colour are appended to `errors` and the layer is skipped.
Image RenderVector(const VectorSpriteDesc& sprite, const std::map<std::string, std::string>& colors,
                   std::vector<std::string>* errors = nullptr);

/// The sprite names a vector file produces: each sprite, then "<name>_<variant>" for each variant.
std::vector<std::string> VectorNames(const VectorSpriteDesc& sprite);

}  // namespace art
