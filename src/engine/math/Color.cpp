/*
 * Converts colours to and from hex text and blends them. Parsing divides each byte by 255 and
 * formatting multiplies by 255 and rounds, so text written by ToHtmlRGBA reads back to the same
 * bytes.
 */
#include "engine/math/Color.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string ByteHex(float channel) {
    static const char* digits = "0123456789ABCDEF";
    // Clamping first keeps v within 0..255, so both digit lookups stay inside the table. 0.5 gives
    // 127.5, rounds to 128 and becomes "80".
    int v = static_cast<int>(std::lround(Mathf::Clamp01(channel) * 255.0f));
    return {digits[v >> 4], digits[v & 15]};
}
}  // namespace

std::optional<Color> Color::FromHtml(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Alpha starts at 1, so six-digit text, which never reaches the fourth slot, comes out opaque.
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = Hex(text[i]);
        int lo = Hex(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::string Color::ToHtmlRGB() const { return ByteHex(r) + ByteHex(g) + ByteHex(b); }

std::string Color::ToHtmlRGBA() const { return ToHtmlRGB() + ByteHex(a); }

Color Color::Lerp(Color x, Color y, float t) {
    t = Mathf::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

}  // namespace engine
