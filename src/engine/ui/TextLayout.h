// Text measurement and line layout, shared by the headless engine and the renderer so that what
// best-fit and preferred sizes compute is what gets drawn.
//
// A TextMeasurer answers widths and line metrics of a font id at a pixel size. The headless one
// uses fixed proportions (wide for CJK and Hangul, narrower for Latin); the renderer installs
// one backed by the real faces. Font ids are the design layer's (KR 0, EN 1, JP 2, CN_SC 3,
// and 4 for traditional Chinese); unknown ids measure like KR.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Enum.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace engine {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    /// Advance width in pixels of `utf8` on one line.
    virtual float Width(int font, int pixelSize, std::string_view utf8) = 0;
    /// Distance between baselines of consecutive lines, in pixels.
    virtual float LineHeight(int font, int pixelSize) = 0;
    /// Height above the baseline, in pixels.
    virtual float Ascent(int font, int pixelSize) = 0;

    /// The measurer in use (the headless one unless a renderer installed its own).
    static TextMeasurer& Current();
    /// Installs `m` (nullptr = back to headless); returns the previous one.
    static std::shared_ptr<TextMeasurer> Install(std::shared_ptr<TextMeasurer> m);
    /// Changes on every Install (layout caches).
    static uint64_t generation();
};

/// Fixed proportions: Hangul, kana and CJK ideographs 1.0 em, spaces 0.3 em, other code points
/// 0.55 em; line height 1.2 em, ascent 0.88 em.
class HeadlessTextMeasurer final : public TextMeasurer {
public:
    float Width(int font, int pixelSize, std::string_view utf8) override;
    float LineHeight(int font, int pixelSize) override;
    float Ascent(int font, int pixelSize) override;
};

/// A piece of one line in one colour.
struct TextRun {
    std::string text;  // UTF-8, tags removed
    Color color;
    float x = 0;       // left edge, relative to the line's left edge
    float width = 0;
};

struct TextLine {
    std::vector<TextRun> runs;
    float x = 0;       // left edge in the rectangle's local space (pivot origin, y up)
    float baseline = 0;
    float width = 0;
};

struct TextLayout {
    std::vector<TextLine> lines;
    int pixelSize = 0;   // the size used (best fit may shrink it)
    float lineHeight = 0;
    float ascent = 0;
    float width = 0;     // widest line
    float height = 0;    // lines * lineHeight
};

/// A colour span of the source text.
struct RichSpan {
    std::string text;
    Color color;
};
/// Splits `<color=#RRGGBB>..</color>` (also #RRGGBBAA, nested) into spans; anything else,
/// including malformed tags, stays literal text.
std::vector<RichSpan> ParseRichText(std::string_view text, Color base, bool richText);

BASE_ENUM(TextAnchor, int32_t, UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
          LowerCenter, LowerRight)
BASE_ENUM(HorizontalWrapMode, int32_t, Wrap = 0, Overflow = 1)
BASE_ENUM(VerticalWrapMode, int32_t, Truncate = 0, Overflow = 1)

struct TextSettings {
    int font = 0;
    int pixelSize = 14;
    Color color = Color::white();
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool richText = true;
    float lineSpacing = 1.0f;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
};

/// Lays `text` out in `rect` (local space, y up): breaks lines at spaces or between CJK
/// characters when wrapping (never before closing punctuation), drops lines that do not fit when
/// truncating, aligns, and with bestFit picks the largest size in [minSize, maxSize] that fits.
TextLayout LayoutText(std::string_view text, const TextSettings& settings, const Rect& rect, TextMeasurer& measurer);

}  // namespace engine
