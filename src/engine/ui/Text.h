// A text in a rectangle: font id (the current language's, see the design layer's GetFont),
// pixel size, colour, one of nine alignments, wrapping or overflow, colour tags
// (<color=#RRGGBB>..</color>) and optional best fit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class Text final : public Graphic {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string t) { text_ = std::move(t); }
    int font() const { return settings_.font; }
    void SetFont(int fontId) { settings_.font = fontId; }
    int fontSize() const { return settings_.pixelSize; }
    void SetFontSize(int px) { settings_.pixelSize = px; }
    TextAnchor alignment() const { return settings_.alignment; }
    void SetAlignment(TextAnchor a) { settings_.alignment = a; }
    HorizontalWrapMode horizontalOverflow() const { return settings_.horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode m) { settings_.horizontalOverflow = m; }
    VerticalWrapMode verticalOverflow() const { return settings_.verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode m) { settings_.verticalOverflow = m; }
    bool supportRichText() const { return settings_.richText; }
    void SetSupportRichText(bool v) { settings_.richText = v; }
    bool resizeTextForBestFit() const { return settings_.bestFit; }
    void SetResizeTextForBestFit(bool v) { settings_.bestFit = v; }
    float lineSpacing() const { return settings_.lineSpacing; }
    void SetLineSpacing(float s) { settings_.lineSpacing = s; }

    /// The laid-out lines for the current rectangle, size and measurer (cached until one changes).
    const TextLayout& Layout() const;
    /// Width and height the text needs without wrapping / with wrapping at the current width.
    float preferredWidth() const;
    float preferredHeight() const;

    /// Caret drawn after the `index`-th code point of the text (input fields); -1 = none.
    int caretIndex() const { return caretIndex_; }
    void SetCaretIndex(int index) { caretIndex_ = index; }
    /// Caret rectangle in the rectangle's local space, when a caret is set.
    std::optional<Rect> CaretRect() const;

    /// Text draws through the renderer's font faces; the mesh holds only the caret.
    void BuildMesh(UiMesh& mesh) const override;

    template <class V>
    void Reflect(V& v) {
        Graphic::Reflect(v);
        v.Field("text", text_);
        v.Field("font", settings_.font, {.min = 0});
        v.Field("fontSize", settings_.pixelSize, {.min = 1, .max = 512});
        v.Field("alignment", settings_.alignment, {.asName = true});
        v.Field("horizontalOverflow", settings_.horizontalOverflow, {.asName = true});
        v.Field("verticalOverflow", settings_.verticalOverflow, {.asName = true});
        v.Field("richText", settings_.richText);
        v.Field("lineSpacing", settings_.lineSpacing);
        v.Field("bestFit", settings_.bestFit);
        v.Field("minSize", settings_.minSize, {.min = 1});
        v.Field("maxSize", settings_.maxSize, {.min = 1});
    }

private:
    std::string text_;
    TextSettings settings_;
    int caretIndex_ = -1;

    struct Cache {
        std::string text;
        TextSettings settings;
        Rect rect;
        uint64_t measurer = ~0ull;
        TextLayout layout;
    };
    mutable Cache cache_;
};

}  // namespace engine
