// Episode grounds, the fence and its tower: large pictures painted from a few colours and a prop list.
#pragma once

#include "services/art/ArtDescs.h"
#include "services/art/Canvas.h"
#include "services/art/Image.h"

namespace art {

/// A portrait battlefield: sky and horizon at the top, the road the monsters walk down, props on the sides.
Image Background(const BackgroundDesc& desc, int width, int height);
/// Paints the same into an existing canvas (the title picture starts from an episode ground).
void PaintBackground(Canvas& c, const BackgroundDesc& desc);
/// The wall across the field: wooden stakes on a stone footing; `damaged` shows cracks and broken stakes.
Image Fence(int width, int height, bool damaged);
/// The ballista tower that stands behind the fence.
Image Tower(int width, int height);

}  // namespace art
