// A line-drawn capital font of our own (A–Z, 0–9 and a few signs), for labels on generated art and
// contact sheets. Lower case is drawn as capitals; unknown characters leave a gap.
#pragma once

#include <string_view>

#include "services/art/Canvas.h"

namespace art {

/// Width in pixels of `text` drawn with capital height `height`.
float TextWidth(std::string_view text, float height);
/// Draws `text` with its top-left at `at`; strokes are `thickness` pixels wide with round ends.
void DrawText(Canvas& canvas, std::string_view text, Vec2 at, float height, float thickness, const Paint& paint);
/// The same with a dark rim of `rim` pixels under the letters (readable on any background).
void DrawTextRimmed(Canvas& canvas, std::string_view text, Vec2 at, float height, float thickness, const Paint& paint,
                    const Color& rim, float rimWidth);

}  // namespace art
