// The picture type every generator returns and the renderer uploads as a texture.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace art {

/// Straight (not premultiplied) colour, each channel 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    /// "#rrggbb" or "#rrggbbaa"; anything else gives opaque magenta, which is easy to spot on screen.
    static Color Hex(std::string_view text);
    static bool ParseHex(std::string_view text, Color& out);
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    /// Towards white (amount > 0) or black (amount < 0), keeping alpha.
    Color Shade(float amount) const;
    bool operator==(const Color&) const = default;
};

/// Linear blend a → b by t in 0..1, alpha included.
Color Mix(const Color& a, const Color& b, float t);

/// An RGBA8 picture: rows top to bottom, 4 bytes per pixel in R, G, B, A order (SDL_PIXELFORMAT_RGBA32),
/// straight alpha, no padding between rows.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4
    float pivotX = 0.5f;          // anchor as a fraction of the size, from the top-left corner
    float pivotY = 0.5f;
    std::array<int, 4> slice{};   // 9-slice borders in pixels: left, top, right, bottom; all 0 = not sliced

    bool Empty() const { return width <= 0 || height <= 0; }
    const uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    /// Pixels whose alpha is above `threshold` (0..255).
    int CountOpaque(int threshold = 0) const;
};

/// Box-filtered copy scaled to fit inside maxW × maxH keeping the aspect ratio (never enlarges).
Image Downscale(const Image& src, int maxW, int maxH);

}  // namespace art
