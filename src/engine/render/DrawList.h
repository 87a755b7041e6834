// One frame as a backend draws it: clears and textured triangles in order, each with an
// optional clip rectangle. Built from the scene (cameras with their billboards and ground
// quads, then every canvas in draw order) without touching any graphics library, so the
// backends stay thin and the order can be tested headless.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

struct DrawVertex {
    Vector2 position;  // screen pixels, origin bottom-left
    Vector2 uv;        // (0,0) = bottom-left of the texture
    Color color;       // straight alpha, group alpha applied
};

struct DrawCommand {
    enum class Kind { Clear, Triangles };
    enum class Texture { None, Sprite, Text };

    Kind kind = Kind::Triangles;
    Color clearColor;             // Clear
    Rect area;                    // Clear: pixels to clear
    Texture texture = Texture::None;
    std::string name;             // Sprite: picture name; Text: the text (UTF-8, one run)
    int font = 0;                 // Text: font id
    int pixelSize = 0;            // Text: raster size in screen pixels
    // Text: the backend makes the quad from the raster's size; a raster pixel spans
    // textAxisX * textScale across and textAxisDown * textScale down from textOrigin.
    Vector2 textOrigin;           // screen point of the raster's top-left corner
    Vector2 textAxisX;            // screen pixels per local unit, along the text's x
    Vector2 textAxisDown;         // screen pixels per local unit, downward along the text
    float textScale = 1.0f;       // local units per raster pixel
    Color textColor;
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;     // three per triangle
    std::optional<Rect> clip;     // screen pixels, y up
    uint64_t sourceId = 0;        // index of the object it came from (debugging and tests)
};

/// A camera's clear and the ground quads drawn before any of its billboards: commands
/// [first, first + count). Within `area` their pixels depend on nothing drawn earlier and stay the
/// same as long as `key` does (the camera and the ground keep still), so a backend may draw them
/// once into a picture and copy that.
struct DrawBackdrop {
    size_t first = 0;
    size_t count = 0;
    Rect area;         // the clear's rectangle, screen pixels
    uint64_t key = 0;  // hash of the commands' contents
};

struct DrawList {
    int width = 0;   // screen pixels
    int height = 0;
    std::vector<DrawCommand> commands;
    std::vector<DrawBackdrop> backdrops;  // in command order
    int worldSprites = 0;  // counts, for tests and the bench
    int uiGraphics = 0;
    int texts = 0;
};

/// Fills `out` with the frame of the loaded scenes for a width x height screen.
void BuildDrawList(DrawList& out, int width, int height);

}  // namespace engine
