/*
 * Draws text as line strokes, so letters scale to whatever height is asked for. Each character
 * picks a polyline string from a switch, the string is split into points on a grid 4 wide and 6
 * tall, and each pair of neighbouring points becomes one line filled on the canvas. Measuring and
 * drawing share one fixed advance per character, so a label can be placed from its width before it
 * is drawn.
 */
#include "services/art/StrokeFont.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace art {

namespace {

// Glyphs on a 4 × 6 grid, y down; polylines separated by ';', points by spaces.
const char* Glyph(char ch) {
    // The cast matters because toupper is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    switch (std::toupper(static_cast<unsigned char>(ch))) {
        case 'A': return "0,6 0,2 2,0 4,2 4,6;0,3.5 4,3.5";
        case 'B': return "0,3 0,0 3,0 4,1 4,2 3,3 0,3 0,6 3,6 4,5 4,4 3,3";
        case 'C': return "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5";
        case 'D': return "0,0 0,6 2.5,6 4,4.5 4,1.5 2.5,0 0,0";
        case 'E': return "4,0 0,0 0,6 4,6;0,3 3,3";
        case 'F': return "4,0 0,0 0,6;0,3 3,3";
        case 'G': return "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5 4,3.5 2.5,3.5";
        case 'H': return "0,0 0,6;4,0 4,6;0,3 4,3";
        case 'I': return "1,0 3,0;2,0 2,6;1,6 3,6";
        case 'J': return "4,0 4,5 3,6 1,6 0,5";
        case 'K': return "0,0 0,6;4,0 0,3.5;1.3,2.7 4,6";
        case 'L': return "0,0 0,6 4,6";
        case 'M': return "0,6 0,0 2,3 4,0 4,6";
        case 'N': return "0,6 0,0 4,6 4,0";
        case 'O': return "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0";
        case 'P': return "0,6 0,0 3,0 4,1 4,2 3,3 0,3";
        case 'Q': return "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0;2.5,4.5 4,6";
        case 'R': return "0,6 0,0 3,0 4,1 4,2 3,3 0,3;2,3 4,6";
        case 'S': return "4,1 3,0 1,0 0,1 0,2 1,3 3,3 4,4 4,5 3,6 1,6 0,5";
        case 'T': return "0,0 4,0;2,0 2,6";
        case 'U': return "0,0 0,5 1,6 3,6 4,5 4,0";
        case 'V': return "0,0 2,6 4,0";
        case 'W': return "0,0 1,6 2,2 3,6 4,0";
        case 'X': return "0,0 4,6;4,0 0,6";
        case 'Y': return "0,0 2,3 4,0;2,3 2,6";
        case 'Z': return "0,0 4,0 0,6 4,6";
        case '0': return "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0;0.6,5 3.4,1";
        case '1': return "1,1 2,0 2,6;1,6 3,6";
        case '2': return "0,1 1,0 3,0 4,1 4,2 0,6 4,6";
        case '3': return "0,1 1,0 3,0 4,1 4,2 3,3 1.5,3;3,3 4,4 4,5 3,6 1,6 0,5";
        case '4': return "3,6 3,0 0,4 4,4";
        case '5': return "4,0 0,0 0,3 3,3 4,4 4,5 3,6 1,6 0,5";
        case '6': return "3.5,0 2,0 0,2 0,5 1,6 3,6 4,5 4,4 3,3 0,3";
        case '7': return "0,0 4,0 1.5,6";
        case '8': return "1,3 0,2 0,1 1,0 3,0 4,1 4,2 3,3 1,3 0,4 0,5 1,6 3,6 4,5 4,4 3,3";
        case '9': return "0.5,6 2,6 4,4 4,1 3,0 1,0 0,1 0,2 1,3 4,3";
        // The underscore sits at y 6.6, below the baseline at 6, so it reaches past the nominal
        // text height.
        case '_': return "0,6.6 4,6.6";
        case '-': return "1,3 3,3";
        case '+': return "0.5,3 3.5,3;2,1.5 2,4.5";
        case '/': return "0.5,6 3.5,0";
        // A dot is a stroke only 0.1 units long; the round line ends give it its size, so it grows
        // with the thickness.
        case '.': return "2,5.9 2,6";
        case ':': return "2,1.9 2,2;2,5.9 2,6";
        case '!': return "2,0 2,4;2,5.9 2,6";
        case '?': return "0,1 1,0 3,0 4,1 4,2 2,3.5 2,4;2,5.9 2,6";
        case '#': return "1,0 1,6;3,0 3,6;0,2 4,2;0,4 4,4";
        default: return "";
    }
}

// Glyphs are at most 4 units wide, which leaves a gap of 1.2 units between neighbours.
constexpr float kAdvance = 5.2f;  // grid units per character

// Starts with one empty polyline, so an empty glyph yields a list with nothing to draw. The input
// must be well formed, as numbers are not checked.
std::vector<std::vector<Vec2>> Parse(const char* glyph) {
    std::vector<std::vector<Vec2>> lines(1);
    const char* p = glyph;
    while (*p) {
        if (*p == ';') {
            lines.emplace_back();
            ++p;
            continue;
        }
        if (*p == ' ') {
            ++p;
            continue;
        }
        char* end = nullptr;
        float x = std::strtof(p, &end);
        p = end + 1;  // skip ','
        float y = std::strtof(p, &end);
        p = end;
        lines.back().push_back({x, y});
    }
    return lines;
}

}  // namespace

// The last character has no gap after it, so 1.2 units are taken off. Two characters at height 12
// have a unit of 2 and measure (10.4 - 1.2) * 2 = 18.4 pixels. Stroke thickness is not counted.
float TextWidth(std::string_view text, float height) {
    if (text.empty()) return 0;
    float unit = height / 6.0f;
    return (static_cast<float>(text.size()) * kAdvance - (kAdvance - 4)) * unit;
}

void DrawText(Canvas& canvas, std::string_view text, Vec2 at, float height, float thickness, const Paint& paint) {
    float unit = height / 6.0f;
    float x = at.x;
    for (char ch : text) {
        for (const auto& line : Parse(Glyph(ch))) {
            for (size_t i = 0; i + 1 < line.size(); ++i) {
                Vec2 a{x + line[i].x * unit, at.y + line[i].y * unit};
                Vec2 b{x + line[i + 1].x * unit, at.y + line[i + 1].y * unit};
                canvas.Fill(canvas.Line(a, b, thickness), paint);
            }
        }
        // Advances even when the glyph was empty, which is how spaces and unknown characters leave
        // a gap. The step is per byte, matching text.size() in TextWidth.
        x += kAdvance * unit;
    }
}

// The whole text is laid down in the rim colour first, so no letter's rim covers its neighbour.
// With thickness 3 and rim 2 the lower strokes are 7 wide, showing 2 pixels on each side.
void DrawTextRimmed(Canvas& canvas, std::string_view text, Vec2 at, float height, float thickness, const Paint& paint,
                    const Color& rim, float rimWidth) {
    DrawText(canvas, text, at, height, thickness + rimWidth * 2, rim);
    DrawText(canvas, text, at, height, thickness, paint);
}

}  // namespace art
