/*
 * Lays out the text of a component and, when a caret index is set, builds the quad of its caret.
 * Layout() hands text, settings, rectangle and the current measurer to LayoutText and keeps the
 * result until one of these inputs differs. CaretRect() walks the cached lines, and BuildMesh()
 * draws the rectangle it returns. The preferred sizes run layouts of their own with relaxed
 * settings and leave the cache alone.
 */
#include "engine/ui/Text.h"

#include <algorithm>

namespace engine {

namespace {
// Layout() relies on this to notice changes: a setting missing here could change without a new
// layout.
bool SameSettings(const TextSettings& a, const TextSettings& b) {
    return a.font == b.font && a.pixelSize == b.pixelSize && a.color == b.color && a.alignment == b.alignment &&
           a.horizontalOverflow == b.horizontalOverflow && a.verticalOverflow == b.verticalOverflow &&
           a.richText == b.richText && a.lineSpacing == b.lineSpacing && a.bestFit == b.bestFit &&
           a.minSize == b.minSize && a.maxSize == b.maxSize;
}
}  // namespace

const TextLayout& Text::Layout() const {
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    TextSettings st = settings_;
    // The colour comes from color_, not settings_, and ends up in the runs, so a colour change
    // also needs a new layout.
    st.color = color_;
    uint64_t gen = TextMeasurer::generation();
    // Comparing the inputs also catches a resized rectangle or a newly installed measurer, which
    // no setter here would see.
    if (cache_.measurer != gen || cache_.text != text_ || !(cache_.rect == r) || !SameSettings(cache_.settings, st)) {
        cache_.layout = LayoutText(text_, st, r, TextMeasurer::Current());
        cache_.text = text_;
        cache_.rect = r;
        cache_.settings = st;
        cache_.measurer = gen;
    }
    return cache_.layout;
}

// Without wrapping only explicit newlines split the text, so the widest line gives the result and
// the rectangle may be empty.
float Text::preferredWidth() const {
    TextSettings st = settings_;
    st.horizontalOverflow = HorizontalWrapMode::Overflow;
    st.verticalOverflow = VerticalWrapMode::Overflow;
    st.bestFit = false;
    return LayoutText(text_, st, Rect(0, 0, 0, 0), TextMeasurer::Current()).width;
}

// Wrapping stays as set, so the height follows the current width; vertical overflow keeps the
// lines truncation would drop.
float Text::preferredHeight() const {
    RectTransform* rt = rectTransform();
    TextSettings st = settings_;
    st.verticalOverflow = VerticalWrapMode::Overflow;
    st.bestFit = false;
    return LayoutText(text_, st, rt ? rt->rect() : Rect{}, TextMeasurer::Current()).height;
}

std::optional<Rect> Text::CaretRect() const {
    if (caretIndex_ < 0) return std::nullopt;
    const TextLayout& l = Layout();
    TextMeasurer& m = TextMeasurer::Current();
    float h = l.lineHeight > 0 ? l.lineHeight : m.LineHeight(settings_.font, settings_.pixelSize);
    float width = std::max(2.0f, static_cast<float>(settings_.pixelSize) * 0.08f);
    // Truncation can leave no line at all; alignment alone then places the caret. MiddleRight is
    // 5: column 5 % 3 = 2 (right), row 5 / 3 = 1 (middle).
    if (l.lines.empty()) {
        RectTransform* rt = rectTransform();
        Rect r = rt ? rt->rect() : Rect{};
        int col = static_cast<int>(settings_.alignment) % 3;
        float x = col == 0 ? r.xMin() : col == 1 ? r.center().x : r.xMax();
        int row = static_cast<int>(settings_.alignment) / 3;
        float y = row == 0 ? r.yMax() - h : row == 1 ? r.center().y - h * 0.5f : r.yMin();
        return Rect(x, y, width, h);
    }
    // Walk the laid-out lines counting code points; the caret sits after `caretIndex_` of them.
    int left = caretIndex_;
    for (size_t li = 0; li < l.lines.size(); ++li) {
        const TextLine& line = l.lines[li];
        float x = line.x;
        for (const TextRun& run : line.runs) {
            std::string_view s = run.text;
            size_t i = 0;
            while (i < s.size() && left > 0) {
                unsigned char b = static_cast<unsigned char>(s[i]);
                size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : 4;
                i = std::min(s.size(), i + n);
                --left;
            }
            // On a run boundary the caret stays at the end of the earlier run; an index past the
            // text stops after the last run.
            if (left == 0 || (&run == &line.runs.back() && li + 1 == l.lines.size())) {
                float w = m.Width(settings_.font, l.pixelSize, s.substr(0, i));
                float top = line.baseline + l.ascent;
                return Rect(line.x + run.x + w, top - h, width, h);
            }
            x += run.width;
        }
    }
    // Reached when the last line has no runs, as with an empty text.
    const TextLine& last = l.lines.back();
    return Rect(last.x + last.width, last.baseline + l.ascent - h, width, h);
}

void Text::BuildMesh(UiMesh& mesh) const {
    auto caret = CaretRect();
    RectTransform* rt = rectTransform();
    if (!caret || rt == nullptr) return;
    // Each corner is transformed separately, so the caret follows rotation and scale.
    Vector2 pos[4] = {rt->TransformPoint(Vector2{caret->xMin(), caret->yMin()}).xy(),
                      rt->TransformPoint(Vector2{caret->xMin(), caret->yMax()}).xy(),
                      rt->TransformPoint(Vector2{caret->xMax(), caret->yMax()}).xy(),
                      rt->TransformPoint(Vector2{caret->xMax(), caret->yMin()}).xy()};
    Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    mesh.AddQuad(pos, uv, color_);
}

}  // namespace engine
