// A small vector painter: shapes are signed distance functions in pixel units, so filling,
// stroking, outlining and soft shadows are all one coverage rule and every edge is anti-aliased
// analytically (no supersampling). Blending is done in premultiplied float and converted once.
//
//   art::Canvas c(96, 96);
//   c.Translate(48, 80);                                   // shapes below are relative to the feet
//   c.Shadow(c.Ellipse({0, 0}, 22, 6), 4, {0, 0}, {0, 0, 0, 0.35f});
//   auto head = c.Circle({0, -50}, 20);
//   c.Fill(head, c.Radial({-6, -58}, 26, skin.Shade(0.2f), skin));
//   c.Outline(head, 2, ink);                               // outside only, never eats the fill
//   art::Image img = c.ToImage(0.5f, 80.0f / 96);
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "services/art/Image.h"

namespace art {

struct Vec2 {
    float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }

/// Similarity transform plus an optional mirror: p' = R·S·M·p + t.
struct Xform {
    float a = 1, b = 0, c = 0, d = 1;  // 2×2 linear part, column major: x' = a·x + c·y + tx
    float tx = 0, ty = 0;
    float scale = 1;                   // uniform scale of the linear part (distances scale by it)

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Xform Inverse() const;
    Xform Then(const Xform& inner) const;  // this ∘ inner
};

/// A shape placed in canvas pixels. Built by the Canvas factories, which bake in the current transform.
struct Shape {
    enum class Kind { Circle, Ellipse, Box, Segment, Polygon };
    Kind kind = Kind::Circle;
    Xform toLocal;               // canvas pixel → shape space
    float scale = 1;             // shape space → pixels, for distances
    float p0 = 0, p1 = 0, p2 = 0;  // circle r; ellipse rx, ry; box half w, half h, corner r; segment radius
    std::vector<Vec2> pts;       // segment ends, polygon vertices (shape space)
    float minX = 0, minY = 0, maxX = 0, maxY = 0;  // bounds in canvas pixels

    /// Signed distance in pixels, negative inside.
    float Distance(float x, float y) const;
};

/// What a shape is filled with: a flat colour or a gradient of up to four stops.
struct Paint {
    enum class Kind { Solid, Linear, Radial };
    struct Stop {
        float at;
        Color color;
    };
    Kind kind = Kind::Solid;
    std::array<Stop, 4> stops{};
    int count = 1;
    Vec2 p0, p1;  // linear: from → to; radial: centre and (radius, 0) in canvas pixels
    Vec2 step;    // linear: (to - from) / |to - from|², so t = dot(p - from, step)

    Paint() = default;
    Paint(const Color& c) { stops[0] = {0, c}; }  // NOLINT: a colour is a paint
    Color At(float x, float y) const;
};

enum class Blend { Normal, Add };

class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // ---- transform (applies to shapes and gradients made afterwards)
    void Push() { stack_.push_back(xf_); }
    void Pop();
    void Translate(float x, float y);
    void Rotate(float degrees);
    void Scale(float s);
    void FlipX();
    const Xform& Current() const { return xf_; }

    // ---- shapes in the current coordinates
    Shape Circle(Vec2 c, float r) const;
    Shape Ellipse(Vec2 c, float rx, float ry, float degrees = 0) const;
    /// Rectangle of size w × h centred on c, corners rounded by r.
    Shape Box(Vec2 c, float w, float h, float r = 0, float degrees = 0) const;
    /// A line of the given thickness with round caps (a capsule).
    Shape Line(Vec2 a, Vec2 b, float thickness) const;
    Shape Polygon(const std::vector<Vec2>& pts) const;
    /// n-pointed star, outer radius r, inner radius r·inner; first point straight up.
    Shape Star(Vec2 c, float r, int n, float inner, float degrees = 0) const;

    // ---- paints in the current coordinates
    Paint Linear(Vec2 from, Vec2 to, const Color& c0, const Color& c1) const;
    Paint Linear3(Vec2 from, Vec2 to, const Color& c0, const Color& c1, const Color& c2) const;
    Paint Radial(Vec2 centre, float radius, const Color& inner, const Color& outer) const;

    // ---- drawing
    /// Covers the inside; `soft` widens the anti-aliased edge (pixels, ≥ 1 is crisp).
    void Fill(const Shape& s, const Paint& p, float soft = 1.0f, Blend blend = Blend::Normal);
    /// A band of `width` pixels centred on the edge.
    void Stroke(const Shape& s, float width, const Paint& p);
    /// A band of `width` pixels just outside the edge.
    void Outline(const Shape& s, float width, const Paint& p);
    /// Fill then outline: the cartoon look used by every body part.
    void Part(const Shape& s, const Paint& fill, const Color& ink, float inkWidth);
    /// Blurred copy of the shape, offset in pixels; `blur` is the width of the fall-off.
    void Shadow(const Shape& s, float blur, Vec2 offset, const Color& c);
    /// Additive soft halo around a shape.
    void Glow(const Shape& s, float radius, const Color& c);
    /// Multiplies brightness by 1 ± amount with a seeded value noise of `cell` pixels (ground texture).
    void Grain(float cell, float amount, uint32_t seed, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1);
    /// Draws a picture with its top-left at (x, y) in canvas pixels, scaled by `scale` (bilinear).
    void Blit(const Image& img, float x, float y, float scale = 1.0f, float alpha = 1.0f);
    void Clear(const Color& c);
    /// Multiplies every pixel's opacity by `alpha` (fading frames).
    void Fade(float alpha);
    /// Keeps only what lies inside the shape (anti-aliased edge); everything outside becomes transparent.
    void Mask(const Shape& s);

    /// Converts to straight-alpha RGBA8 with the given pivot.
    Image ToImage(float pivotX = 0.5f, float pivotY = 0.5f) const;

private:
    enum class Mode { Fill, Stroke, Outline, Shadow, Glow };
    void Draw(const Shape& s, const Paint& p, Mode mode, float width, float soft, Vec2 offset, Blend blend);
    Shape Finish(Shape s) const;

    int width_;
    int height_;
    std::vector<float> px_;  // premultiplied RGBA
    Xform xf_;
    std::vector<Xform> stack_;
};

/// Deterministic hash of an integer, for per-id variation that never changes between runs.
uint32_t Hash32(uint32_t x);
/// Small seeded random source (xorshift) for scatter decisions inside one generator.
class Rng {
public:
    explicit Rng(uint32_t seed) : s_(seed ? seed : 0x9E3779B9u) {}
    uint32_t Next();
    float Uniform(float lo = 0, float hi = 1) { return lo + (hi - lo) * static_cast<float>(Next() >> 8) / 16777216.0f; }
    int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1)); }

private:
    uint32_t s_;
};

}  // namespace art
