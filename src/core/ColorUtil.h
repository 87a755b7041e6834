// Colours the game derives from its data.
#pragma once

#include "engine/math/Color.h"

class ColorUtil {
public:
    /// The colour shown with a stage of difficulty `diff` (1 to 5; any other value is the last one).
    static engine::Color GetDiffColor(int diff);
};
