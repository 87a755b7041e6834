/*
 * Measures text and breaks it into positioned, coloured lines. ParseRichText turns colour tags
 * into spans, Tokenize cuts the spans into units that must stay together, and LayoutAtSize fills
 * lines with them, truncates and aligns. LayoutText runs this once at the set size, or repeatedly
 * in a search for the largest size that fits. All widths come from the measurer passed in, while
 * the installed one and its generation counter are process-wide state that layout caches compare
 * against.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

std::shared_ptr<TextMeasurer>& Installed() {
    static std::shared_ptr<TextMeasurer> m;
    return m;
}
// Starts at 1 and grows by one per Install, so a cache can tell that its widths came from an
// earlier measurer.
uint64_t& Generation() {
    static uint64_t g = 1;
    return g;
}

/// Next code point of `s` at `i` (advancing i); invalid bytes read as U+FFFD one byte at a time.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    int n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    // A stray continuation byte or a sequence cut off by the end of the string consumes one byte,
    // so callers' loops always advance and can resume at the next valid lead byte.
    if (n == 0 || i + static_cast<size_t>(n) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < n; ++k) {
        auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        // Only the lead byte is skipped here, so the byte that broke the sequence is read again as
        // a possible start of its own.
        if ((c >> 6) != 0x2) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += static_cast<size_t>(n);
    return cp;
}

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFF);
}

/// Characters written without spaces between words: any of them may start a new line.
bool BreaksAnywhere(char32_t c) {
    // Hangul syllables (U+AC00 and up) are wide but not listed here, so Korean text wraps at
    // spaces, like Latin text.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

/// Never at the start of a line.
bool IsClosing(char32_t c) {
    static constexpr char32_t kClosing[] = {U'.', U',', U'!', U'?', U':', U';', U')', U']', U'}', U'%',
                                            U'、', U'。', U'，', U'．', U'！', U'？', U'：', U'；', U'）', U'」',
                                            U'』', U'】', U'〉', U'》', U'ー', U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ',
                                            U'っ', U'ゃ', U'ゅ', U'ょ', U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ',
                                            U'ャ', U'ュ', U'ョ', U'…', U'〜', U'～'};
    return std::find(std::begin(kClosing), std::end(kClosing), c) != std::end(kClosing);
}

/// Never at the end of a line.
bool IsOpening(char32_t c) {
    static constexpr char32_t kOpening[] = {U'(', U'[', U'{', U'「', U'『', U'（', U'【', U'〈', U'《'};
    return std::find(std::begin(kOpening), std::end(kOpening), c) != std::end(kOpening);
}

struct Piece {
    std::string text;
    Color color;
};

/// A unit no line break may split.
struct Token {
    std::vector<Piece> pieces;
    bool space = false;
    bool newline = false;
};

// Pieces split only where the colour changes, so a word with two colours is still one token.
void AppendTo(Token& t, std::string_view cp, Color color) {
    if (!t.pieces.empty() && t.pieces.back().color == color) {
        t.pieces.back().text += cp;
    } else {
        t.pieces.push_back({std::string(cp), color});
    }
}

// Cuts the spans into words, single spaces and newlines. `open` and `prev` carry over from span to
// span, so a colour tag inside a word creates no place to break.
std::vector<Token> Tokenize(const std::vector<RichSpan>& spans) {
    std::vector<Token> tokens;
    bool open = false;          // the last token may still grow
    char32_t prev = 0;
    for (const RichSpan& span : spans) {
        std::string_view s = span.text;
        for (size_t i = 0; i < s.size();) {
            size_t at = i;
            char32_t c = NextCodePoint(s, i);
            std::string_view bytes = s.substr(at, i - at);
            if (c == U'\n') {
                tokens.push_back({{}, false, true});
                open = false;
            } else if (c == U' ' || c == U'\t' || c == 0x3000) {
                tokens.push_back({{{std::string(bytes), span.color}}, true, false});
                open = false;
            } else {
                // A break is possible before a CJK character and after one, unless that one is an
                // opening bracket.
                bool startNew = !open || BreaksAnywhere(c) || (BreaksAnywhere(prev) && !IsOpening(prev));
                // Punctuation overrides the rule above: a closing mark joins the token before it,
                // and whatever follows an opening bracket joins the bracket. "A「あ」。" gives the
                // tokens "A" and "「あ」。". After a space or newline there is nothing to join, so a
                // new token starts anyway.
                if (IsClosing(c) || (prev != 0 && IsOpening(prev))) startNew = !open;
                if (startNew) {
                    tokens.push_back({});
                    open = true;
                }
                AppendTo(tokens.back(), bytes, span.color);
            }
            prev = c;
        }
    }
    return tokens;
}

float TokenWidth(const Token& t, TextMeasurer& m, int font, int size) {
    float w = 0;
    for (const Piece& p : t.pieces) w += m.Width(font, size, p.text);
    return w;
}

/// Splits a token wider than a line into pieces that fit (by code point).
std::vector<Token> SplitToken(const Token& t, float maxWidth, TextMeasurer& m, int font, int size) {
    // Starts with one empty token, so the result is never empty.
    std::vector<Token> out(1);
    float w = 0;
    for (const Piece& p : t.pieces) {
        std::string_view s = p.text;
        for (size_t i = 0; i < s.size();) {
            size_t at = i;
            NextCodePoint(s, i);
            std::string_view cp = s.substr(at, i - at);
            float cw = m.Width(font, size, cp);
            // The check for existing pieces lets a single character wider than the line through on
            // its own; without it an empty token would be emitted first.
            if (w + cw > maxWidth && !out.back().pieces.empty()) {
                out.emplace_back();
                w = 0;
            }
            AppendTo(out.back(), cp, p.color);
            w += cw;
        }
    }
    return out;
}

// Fills lines greedily with tokens, then decides how many lines to keep, and only then positions
// them, because the block height used for alignment depends on the kept count.
TextLayout LayoutAtSize(const std::vector<RichSpan>& spans, const TextSettings& st, int size, const Rect& rect,
                        TextMeasurer& m) {
    TextLayout layout;
    layout.pixelSize = size;
    float rawLine = m.LineHeight(st.font, size);
    layout.lineHeight = rawLine * st.lineSpacing;
    layout.ascent = m.Ascent(st.font, size);
    bool wrap = st.horizontalOverflow == HorizontalWrapMode::Wrap;
    // At least one pixel, so a zero or negative width still gives a usable limit; overflow uses a
    // width no real text reaches.
    float maxWidth = wrap ? std::max(rect.width, 1.0f) : 1e30f;

    std::vector<std::vector<Token>> lines(1);
    std::vector<float> widths(1, 0.0f);
    auto newLine = [&] {
        // Trailing spaces go before the line is closed; otherwise they would shift centred and
        // right-aligned text.
        while (!lines.back().empty() && lines.back().back().space) {
            widths.back() -= TokenWidth(lines.back().back(), m, st.font, size);
            lines.back().pop_back();
        }
        lines.emplace_back();
        widths.push_back(0.0f);
    };
    for (const Token& t : Tokenize(spans)) {
        if (t.newline) {
            newLine();
            continue;
        }
        float w = TokenWidth(t, m, st.font, size);
        // Spaces at the start of the very first line are kept, such as an indent.
        if (t.space && lines.back().empty() && lines.size() > 1) continue;  // no leading space after a wrap
        // Spaces never cause a wrap; they may hang past the edge until newLine strips them. With
        // the headless measurer at size 10 and a width of 50, "hello world" reaches 27.5 + 3 +
        // 27.5 = 58, so "world" moves down and the space is dropped.
        if (widths.back() + w > maxWidth + 0.01f && !t.space) {
            if (!lines.back().empty()) newLine();
            // Wider than a whole line even on a fresh one, so it is split by character. The last
            // part leaves its line open, and following tokens may continue there.
            if (w > maxWidth) {
                for (Token& part : SplitToken(t, maxWidth, m, st.font, size)) {
                    float pw = TokenWidth(part, m, st.font, size);
                    if (!lines.back().empty()) newLine();
                    lines.back().push_back(std::move(part));
                    widths.back() += pw;
                }
                continue;
            }
        }
        lines.back().push_back(t);
        widths.back() += w;
    }
    while (!lines.back().empty() && lines.back().back().space) lines.back().pop_back();

    size_t keep = lines.size();
    // Counts whole lines that fit, with half a pixel of tolerance. A line height of 24 in a height
    // of 60 keeps two: 48 fits, 72 does not. Zero lines is a possible result.
    if (st.verticalOverflow == VerticalWrapMode::Truncate) {
        keep = 0;
        while (keep < lines.size() && (static_cast<float>(keep) + 1) * layout.lineHeight <= rect.height + 0.5f) ++keep;
    }
    float blockHeight = static_cast<float>(keep) * layout.lineHeight;
    int col = static_cast<int>(st.alignment) % 3;
    int row = static_cast<int>(st.alignment) / 3;
    // With y up, this is the top edge of the block. If overflowing text is taller than the
    // rectangle, upper rows spill downward, middle rows both ways and lower rows upward.
    float top = row == 0 ? rect.yMax() : row == 1 ? rect.center().y + blockHeight * 0.5f : rect.yMin() + blockHeight;
    for (size_t i = 0; i < keep; ++i) {
        TextLine line;
        for (const Token& t : lines[i]) {
            for (const Piece& p : t.pieces) {
                // Neighbouring tokens of one colour merge into a single run, spaces included, so a
                // plain line ends up as one run.
                if (!line.runs.empty() && line.runs.back().color == p.color) {
                    line.runs.back().text += p.text;
                } else {
                    line.runs.push_back({p.text, p.color, 0, 0});
                }
            }
        }
        float x = 0;
        for (TextRun& r : line.runs) {
            r.x = x;
            // Measured again on the merged text, since a measurer's width for a whole string need
            // not equal the sum of its tokens.
            r.width = m.Width(st.font, size, r.text);
            x += r.width;
        }
        line.width = x;
        line.x = col == 0 ? rect.xMin() : col == 1 ? rect.center().x - x * 0.5f : rect.xMax() - x;
        // Extra line spacing is split evenly above and below the glyphs. Headless at size 20 with
        // spacing 1.5: the line is 36 instead of 24, so the first baseline lies 6 + 17.6 = 23.6
        // below the top.
        line.baseline = top - static_cast<float>(i) * layout.lineHeight - (layout.lineHeight - rawLine) * 0.5f - layout.ascent;
        layout.width = std::max(layout.width, x);
        layout.lines.push_back(std::move(line));
    }
    layout.height = blockHeight;
    return layout;
}

}  // namespace

TextMeasurer& TextMeasurer::Current() {
    static HeadlessTextMeasurer headless;
    auto& m = Installed();
    return m ? *m : headless;
}

// The previous measurer is handed back so that the caller can reinstall it later; that counts as a
// new generation too.
std::shared_ptr<TextMeasurer> TextMeasurer::Install(std::shared_ptr<TextMeasurer> m) {
    ++Generation();
    return std::exchange(Installed(), std::move(m));
}

uint64_t TextMeasurer::generation() { return Generation(); }

// The font id is ignored. "Hi 가" at size 10 is 0.55 + 0.55 + 0.3 + 1.0 = 2.4 em, or 24 pixels.
float HeadlessTextMeasurer::Width(int, int pixelSize, std::string_view utf8) {
    float em = 0;
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = NextCodePoint(utf8, i);
        em += IsWide(c) ? 1.0f : (c == U' ' ? 0.3f : 0.55f);
    }
    return em * static_cast<float>(pixelSize);
}
float HeadlessTextMeasurer::LineHeight(int, int pixelSize) { return 1.2f * static_cast<float>(pixelSize); }
float HeadlessTextMeasurer::Ascent(int, int pixelSize) { return 0.88f * static_cast<float>(pixelSize); }

std::vector<RichSpan> ParseRichText(std::string_view text, Color base, bool richText) {
    std::vector<RichSpan> spans;
    // The bottom entry is the base colour and is never popped, so stack.back() stays valid and a
    // surplus closing tag remains literal text.
    std::vector<Color> stack{base};
    std::string current;
    auto flush = [&] {
        if (!current.empty()) spans.push_back({std::move(current), stack.back()});
        current.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (richText && text[i] == '<') {
            if (text.substr(i, 7) == "<color=") {
                size_t close = text.find('>', i);
                if (close != std::string_view::npos) {
                    std::string_view value = text.substr(i + 7, close - i - 7);
                    if (!value.empty() && (value.front() == '"' || value.front() == '\'') && value.size() >= 2)
                        value = value.substr(1, value.size() - 2);
                    // Only values starting with # count as tags; a colour name leaves the whole
                    // tag in the text.
                    if (auto c = Color::FromHtml(value); c && !value.empty() && value.front() == '#') {
                        // Text collected so far belongs to the old colour, so it must be flushed
                        // before the stack changes.
                        flush();
                        stack.push_back(*c);
                        i = close + 1;
                        continue;
                    }
                }
            } else if (text.substr(i, 8) == "</color>" && stack.size() > 1) {
                flush();
                stack.pop_back();
                i += 8;
                continue;
            }
        }
        current += text[i++];
    }
    flush();
    return spans;
}

TextLayout LayoutText(std::string_view text, const TextSettings& settings, const Rect& rect, TextMeasurer& measurer) {
    std::vector<RichSpan> spans = ParseRichText(text, settings.color, settings.richText);
    if (!settings.bestFit) return LayoutAtSize(spans, settings, settings.pixelSize, rect, measurer);
    auto fits = [&](const TextLayout& l, size_t wanted) {
        bool allLines = l.lines.size() == wanted;
        // Wrapped lines are already held to the width, so only unwrapped text needs the check.
        bool wide = settings.horizontalOverflow == HorizontalWrapMode::Wrap || l.width <= rect.width + 0.5f;
        return allLines && l.height <= rect.height + 0.5f && wide;
    };
    TextSettings all = settings;
    // The search must see the full height; truncation would drop the excess lines and make every
    // size seem to fit.
    all.verticalOverflow = VerticalWrapMode::Overflow;
    int lo = std::max(1, std::min(settings.minSize, settings.maxSize)), hi = std::max(settings.minSize, settings.maxSize);
    int best = lo;
    // Binary search, which assumes that if a size fits, smaller ones do too. For "Hello" in 100 x
    // 30 with sizes 10 to 40, headless: 25 fits (height 30), then 33, 29, 27 and 26 fail, so 25
    // wins.
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        TextLayout l = LayoutAtSize(spans, all, mid, rect, measurer);
        if (fits(l, l.lines.size())) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    // Uses the caller's own overflow mode again; if no size fitted, this is the smallest one,
    // truncated when so set.
    return LayoutAtSize(spans, settings, best, rect, measurer);
}

}  // namespace engine
