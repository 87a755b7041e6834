// Short particle animations (spawn, merge, hits, deaths, tower shots) rendered as frames.
#pragma once

#include "services/art/ArtDescs.h"
#include "services/art/Image.h"

namespace art {

/// Frame `frame` (0-based, < desc.frames) of an effect, centred on its pivot.
Image EffectFrame(const EffectDesc& desc, int frame);

}  // namespace art
