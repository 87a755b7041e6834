/*
 * Paints the game's scenery in code: a landscape from a BackgroundDesc, a palisade and a ballista
 * tower. The landscape is built back to front on one Canvas, from sky through hills, ground and
 * road to props and a colour wash, so each step may cover the one before and the order of calls
 * matters. A Field holds the canvas size and horizon and gives road width and size scale for a
 * given y, which keeps ground patches, road and props in one perspective. Random choices come from
 * seeded generators, so the order of draws is part of the look.
 */
#include "services/art/Scenery.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace art {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kFieldEnd = 0.64f;  // fraction of the height where the road meets the camp

// Outline colour: 30% of the base and 70% of a near-black violet. Alpha is blended too, so a base
// with alpha 0.5 gives an outline of 0.3 * 0.5 + 0.7 = 0.85.
Color Ink(const Color& base) { return Mix(base, {0.08f, 0.06f, 0.1f, 1}, 0.7f); }

// The perspective of one landscape. The horizon must lie above kFieldEnd * h, because both methods
// divide by the distance between the two.
struct Field {
    float w, h, horizon;
    // Half the road's width at y: 5% of the canvas width at the horizon, growing evenly to 27% at
    // the field's end and constant below it. On a canvas 1000 wide that is 50 to 270.
    float RoadHalf(float y) const {
        float t = std::clamp((y - horizon) / (h * kFieldEnd - horizon), 0.0f, 1.0f);
        return w * (0.05f + 0.22f * t);
    }
    // Size factor at y: 0.3 at the horizon, 1 at the field's end, at most 1.3 below. With h = 1000
    // and horizon = 200 the field ends at 640, so y = 420 gives 0.3 + 0.7 * 220 / 440 = 0.65.
    float Depth(float y) const { return std::clamp(0.3f + 0.7f * (y - horizon) / (h * kFieldEnd - horizon), 0.3f, 1.3f); }
};

// Draws one prop standing on p, its ground point; y grows downward, so heights are negative
// offsets. Measures scale with s, a is the main colour and b the second one. Only rock, ice, reed,
// pillar and grass draw from rng; the other kinds look the same each time. An unknown kind leaves
// just the ground shadow.
void Prop(Canvas& c, const std::string& kind, Vec2 p, float s, const Color& a, const Color& b, Rng& rng) {
    Color ink = Ink(a);
    // Outlines scale with the prop but never go under one pixel, so small distant props keep a
    // visible edge: s = 40 gives 2, s = 10 gives 1.
    float iw = std::max(1.0f, s * 0.05f);
    c.Shadow(c.Ellipse(p + Vec2{s * 0.1f, 0}, s * 0.45f, s * 0.12f), s * 0.15f, {0, 0}, Color{0, 0, 0, 0.25f});
    if (kind == "tree") {
        c.Part(c.Box(p + Vec2{0, -s * 0.3f}, s * 0.18f, s * 0.6f, s * 0.05f), Color::Hex("#6a4a2a"), Ink(Color::Hex("#6a4a2a")), iw);
        // The two side crowns come first and the higher, larger middle one last, so it overlaps
        // both.
        for (auto [dx, dy, r] : {std::tuple{-0.22f, -0.75f, 0.3f}, {0.22f, -0.78f, 0.3f}, {0.0f, -1.0f, 0.36f}}) {
            c.Part(c.Circle(p + Vec2{dx * s, dy * s}, r * s), c.Radial(p + Vec2{(dx - 0.1f) * s, (dy - 0.15f) * s}, r * s * 1.5f, a.Shade(0.25f), b), ink, iw);
        }
    } else if (kind == "pine") {
        c.Part(c.Box(p + Vec2{0, -s * 0.15f}, s * 0.14f, s * 0.3f, 1), Color::Hex("#5a3a22"), Ink(Color::Hex("#5a3a22")), iw);
        for (int i = 0; i < 3; ++i) {
            // Tiers start at 0.25, 0.55 and 0.85 of s and are each 0.5 s tall, so every upper tier
            // covers the tip of the one below. Half-widths shrink from 0.42 s to 0.22 s.
            float y = -s * (0.25f + 0.3f * static_cast<float>(i)), hw = s * (0.42f - 0.1f * static_cast<float>(i));
            c.Part(c.Polygon({p + Vec2{-hw, y}, p + Vec2{0, y - s * 0.5f}, p + Vec2{hw, y}}), c.Linear(p + Vec2{-hw, 0}, p + Vec2{hw, 0}, a.Shade(0.15f), a.Shade(-0.25f)), ink, iw);
            // The cap's base sits 52% of the way up the tier, where the tier is 0.48 hw wide to
            // each side; 0.45 hw keeps the cap inside the outline.
            c.Fill(c.Polygon({p + Vec2{-hw * 0.45f, y - s * 0.26f}, p + Vec2{0, y - s * 0.5f}, p + Vec2{hw * 0.45f, y - s * 0.26f}}), b);
        }
    } else if (kind == "bush") {
        for (auto [dx, dy, r] : {std::tuple{-0.25f, -0.2f, 0.24f}, {0.25f, -0.2f, 0.24f}, {0.0f, -0.32f, 0.3f}}) {
            c.Part(c.Circle(p + Vec2{dx * s, dy * s}, r * s), c.Radial(p + Vec2{dx * s, (dy - 0.15f) * s}, r * s * 1.4f, a.Shade(0.2f), b), ink, iw);
        }
    } else if (kind == "rock" || kind == "ice") {
        std::vector<Vec2> pts;
        int n = 7;
        for (int i = 0; i < n; ++i) {
            // Seven points 30 degrees apart, from pi to 2 pi. With y downward this is the upper
            // half circle, so the polygon closes along a flat base at p. For ice the odd points
            // reach 1.4 times as far and the even ones 0.8, which turns the lump into spikes.
            float ang = kPi + kPi * static_cast<float>(i) / (n - 1);
            float r = s * rng.Uniform(0.32f, 0.5f) * (kind == "ice" ? (i % 2 ? 1.4f : 0.8f) : 1.0f);
            pts.push_back(p + Vec2{std::cos(ang) * r, std::sin(ang) * r * (kind == "ice" ? 1.3f : 0.8f)});
        }
        c.Part(c.Polygon(pts), c.Linear(p + Vec2{-s * 0.3f, -s * 0.4f}, p + Vec2{s * 0.3f, 0}, a.Shade(0.3f), b), ink, iw);
        c.Fill(c.Ellipse(p + Vec2{-s * 0.12f, -s * 0.25f}, s * 0.1f, s * 0.05f, -20), Color{1, 1, 1, kind == "ice" ? 0.6f : 0.25f});
    } else if (kind == "flower") {
        c.Fill(c.Line(p, p + Vec2{0, -s * 0.35f}, std::max(1.0f, s * 0.06f)), Color::Hex("#3a7a2a"));
        for (int i = 0; i < 5; ++i) {
            float ang = static_cast<float>(i) * 2 * kPi / 5;
            c.Fill(c.Circle(p + Vec2{std::cos(ang) * s * 0.12f, -s * 0.4f + std::sin(ang) * s * 0.12f}, s * 0.09f), a);
        }
        c.Fill(c.Circle(p + Vec2{0, -s * 0.4f}, s * 0.07f), b);
    } else if (kind == "cactus") {
        c.Part(c.Box(p + Vec2{0, -s * 0.45f}, s * 0.22f, s * 0.9f, s * 0.11f), c.Linear(p + Vec2{-s * 0.1f, 0}, p + Vec2{s * 0.1f, 0}, a.Shade(0.2f), b), ink, iw);
        c.Part(c.Box(p + Vec2{-s * 0.2f, -s * 0.55f}, s * 0.14f, s * 0.35f, s * 0.07f), a, ink, iw);
        c.Part(c.Box(p + Vec2{s * 0.2f, -s * 0.65f}, s * 0.14f, s * 0.3f, s * 0.07f), a, ink, iw);
    } else if (kind == "dune") {
        c.Fill(c.Ellipse(p + Vec2{0, -s * 0.1f}, s * 1.2f, s * 0.25f), c.Linear(p + Vec2{0, -s * 0.35f}, p, a, b), 3);
    } else if (kind == "reed") {
        for (int i = -2; i <= 2; ++i) {
            // The sideways jitter of 2 is in canvas units and doesn't shrink with s, while the
            // height roll does.
            Vec2 top = p + Vec2{static_cast<float>(i) * s * 0.1f + rng.Uniform(-2, 2), -s * rng.Uniform(0.6f, 0.9f)};
            c.Fill(c.Line(p + Vec2{static_cast<float>(i) * s * 0.05f, 0}, top, std::max(1.0f, s * 0.04f)), a);
            if (i % 2 == 0) c.Fill(c.Ellipse(top + Vec2{0, s * 0.08f}, s * 0.04f, s * 0.1f), b);
        }
    } else if (kind == "lily" || kind == "puddle" || kind == "lava") {
        // The three pools share one flat ellipse. Its outline is inked from b, the rim colour of
        // the gradient, and not from a as in the other kinds.
        bool lava = kind == "lava";
        if (lava) c.Glow(c.Ellipse(p, s * 0.6f, s * 0.2f), s * 0.4f, a.WithAlpha(0.5f));
        c.Part(c.Ellipse(p, s * 0.6f, s * 0.2f), c.Radial(p, s * 0.6f, lava ? Color::Hex("#fff0a0") : a.Shade(0.2f), b), Ink(b), iw);
        if (kind == "lily") {
            c.Fill(c.Ellipse(p + Vec2{-s * 0.2f, 0}, s * 0.14f, s * 0.06f), Color::Hex("#4a9a3a"));
            c.Fill(c.Circle(p + Vec2{-s * 0.2f, -s * 0.02f}, s * 0.04f), Color::Hex("#f0a0c0"));
        }
    } else if (kind == "deadtree") {
        c.Part(c.Polygon({p + Vec2{-s * 0.08f, 0}, p + Vec2{-s * 0.04f, -s * 0.9f}, p + Vec2{s * 0.04f, -s * 0.9f}, p + Vec2{s * 0.08f, 0}}), a, ink, iw);
        for (int i = 0; i < 4; ++i) {
            float y = -s * (0.4f + 0.14f * static_cast<float>(i));
            // Branches alternate left and right and get shorter going up: the first reaches 0.35 s
            // to the left, the fourth 0.2 s to the right.
            float dir = (i % 2) ? 1.0f : -1.0f;
            c.Fill(c.Line(p + Vec2{0, y}, p + Vec2{dir * s * (0.35f - 0.05f * static_cast<float>(i)), y - s * 0.2f}, std::max(1.5f, s * 0.05f)), a);
        }
    } else if (kind == "crystal") {
        c.Glow(c.Circle(p + Vec2{0, -s * 0.35f}, s * 0.2f), s * 0.4f, a.WithAlpha(0.4f));
        for (int i = -1; i <= 1; ++i) {
            Vec2 q = p + Vec2{static_cast<float>(i) * s * 0.18f, 0};
            // The middle shard is tallest. Drawing goes left to right, so the right shard overlaps
            // the middle one, which overlaps the left.
            float hgt = s * (i == 0 ? 0.8f : 0.5f);
            c.Part(c.Polygon({q + Vec2{-s * 0.09f, 0}, q + Vec2{-s * 0.09f, -hgt * 0.75f}, q + Vec2{0, -hgt}, q + Vec2{s * 0.09f, -hgt * 0.75f}, q + Vec2{s * 0.09f, 0}}),
                   c.Linear(q + Vec2{-s * 0.09f, 0}, q + Vec2{s * 0.09f, 0}, a.Shade(0.5f), b), ink, iw);
        }
    } else if (kind == "tomb") {
        c.Part(c.Polygon({p + Vec2{-s * 0.22f, 0}, p + Vec2{-s * 0.22f, -s * 0.45f}, p + Vec2{-s * 0.12f, -s * 0.6f}, p + Vec2{s * 0.12f, -s * 0.6f},
                          p + Vec2{s * 0.22f, -s * 0.45f}, p + Vec2{s * 0.22f, 0}}),
               c.Linear(p + Vec2{-s * 0.2f, 0}, p + Vec2{s * 0.2f, 0}, a.Shade(0.2f), b), ink, iw);
        c.Fill(c.Box(p + Vec2{0, -s * 0.35f}, s * 0.05f, s * 0.22f, 0), Ink(a));
        c.Fill(c.Box(p + Vec2{0, -s * 0.4f}, s * 0.16f, s * 0.05f, 0), Ink(a));
    } else if (kind == "torch") {
        c.Part(c.Box(p + Vec2{0, -s * 0.4f}, s * 0.08f, s * 0.8f, 1), Color::Hex("#5a3a22"), Ink(Color::Hex("#5a3a22")), iw);
        c.Glow(c.Circle(p + Vec2{0, -s * 0.9f}, s * 0.1f), s * 0.6f, a.WithAlpha(0.55f));
        c.Fill(c.Polygon({p + Vec2{-s * 0.1f, -s * 0.8f}, p + Vec2{0, -s * 1.1f}, p + Vec2{s * 0.1f, -s * 0.8f}}), b);
    } else if (kind == "banner") {
        c.Part(c.Box(p + Vec2{0, -s * 0.55f}, s * 0.06f, s * 1.1f, 1), Color::Hex("#4a3a2a"), Ink(Color::Hex("#4a3a2a")), iw);
        c.Part(c.Polygon({p + Vec2{s * 0.03f, -s * 1.05f}, p + Vec2{s * 0.45f, -s * 1.0f}, p + Vec2{s * 0.35f, -s * 0.85f}, p + Vec2{s * 0.45f, -s * 0.7f},
                          p + Vec2{s * 0.03f, -s * 0.72f}}),
               a, ink, iw);
    } else if (kind == "skull") {
        c.Part(c.Circle(p + Vec2{0, -s * 0.15f}, s * 0.15f), a, ink, iw);
        c.Fill(c.Circle(p + Vec2{-s * 0.05f, -s * 0.16f}, s * 0.04f), Ink(a));
        c.Fill(c.Circle(p + Vec2{s * 0.05f, -s * 0.16f}, s * 0.04f), Ink(a));
    } else if (kind == "mushroom") {
        c.Part(c.Box(p + Vec2{0, -s * 0.18f}, s * 0.14f, s * 0.36f, s * 0.05f), Color::Hex("#f0e8d0"), Ink(Color::Hex("#f0e8d0")), iw);
        c.Part(c.Ellipse(p + Vec2{0, -s * 0.38f}, s * 0.3f, s * 0.18f), c.Linear(p + Vec2{0, -s * 0.55f}, p + Vec2{0, -s * 0.25f}, a.Shade(0.2f), b), ink, iw);
        c.Fill(c.Circle(p + Vec2{-s * 0.1f, -s * 0.42f}, s * 0.05f), Color{1, 1, 1, 0.85f});
        c.Fill(c.Circle(p + Vec2{s * 0.1f, -s * 0.38f}, s * 0.04f), Color{1, 1, 1, 0.85f});
    } else if (kind == "pillar") {
        // The height is rolled per pillar, and the uneven top points below are offsets from it, so
        // tall and short ruins have the same broken edge.
        float hgt = s * rng.Uniform(0.55f, 1.1f), hw = s * 0.13f;
        c.Part(c.Polygon({p + Vec2{-hw, 0}, p + Vec2{-hw, -hgt}, p + Vec2{-hw * 0.3f, -hgt - s * 0.07f}, p + Vec2{hw * 0.3f, -hgt + s * 0.02f},
                          p + Vec2{hw, -hgt - s * 0.05f}, p + Vec2{hw, 0}}),
               c.Linear(p + Vec2{-hw, 0}, p + Vec2{hw, 0}, a.Shade(0.25f), b), ink, iw);
        // The grooves end 0.04 s below hgt, just under the deepest notch of the top at 0.02 s, so
        // they don't stick out into the air.
        for (float k : {-0.45f, 0.0f, 0.45f}) c.Fill(c.Line(p + Vec2{k * hw, -s * 0.08f}, p + Vec2{k * hw, -hgt + s * 0.04f}, std::max(1.0f, s * 0.025f)), b.WithAlpha(0.6f));
        c.Part(c.Box(p + Vec2{0, -s * 0.04f}, hw * 2.9f, s * 0.09f, 1), a.Shade(0.1f), ink, iw);
    } else if (kind == "grass") {
        // Roots are 0.06 s apart and tips 0.14 s, which fans the blades out. The remainder of -1
        // is nonzero as well, so both odd blades take a and the three even ones b.
        for (int i = -2; i <= 2; ++i) {
            c.Fill(c.Line(p + Vec2{static_cast<float>(i) * s * 0.06f, 0}, p + Vec2{static_cast<float>(i) * s * 0.14f, -s * rng.Uniform(0.25f, 0.45f)},
                          std::max(1.0f, s * 0.05f)),
                   i % 2 ? a : b);
        }
    }
}

// Fills a ridge whose points rise 30% to 100% of height above the horizon, one every step pixels.
// It has its own generator, so the ridge depends on the seed alone and takes nothing from the
// caller's sequence. The foot lies 2 pixels below the horizon, where the ground painted later
// covers it.
void Hills(Canvas& c, const Field& f, const Color& col, uint32_t seed, float height, float step) {
    Rng rng(seed);
    std::vector<Vec2> pts{{0, f.horizon + 2}};
    // Running to f.w + step puts the last ridge point past the right edge, so the skyline reaches
    // the border for any step.
    for (float x = 0; x <= f.w + step; x += step) pts.push_back({x, f.horizon - rng.Uniform(0.3f, 1.0f) * height});
    pts.push_back({f.w, f.horizon + 2});
    c.Fill(c.Polygon(pts), c.Linear({0, f.horizon - height}, {0, f.horizon}, col.Shade(0.1f), col.Shade(-0.15f)), 2.5f);
}

// Draws a wall, three towers and a gate around the middle of the canvas. Positions along the wall
// follow the canvas width, but tower sizes and heights are fixed pixels. The base is 4 pixels
// below the horizon, to be covered by the nearer hills and the ground.
void Castle(Canvas& c, const Field& f, const Color& col) {
    float base = f.horizon + 4, cx = f.w * 0.5f;
    Color lit = Color::Hex("#ffd070");
    // Here w and h are the tower's own size. The roof follows the battlements because it overlaps
    // them, and its tip is h + 1.1 w above the base: 170 + 66 = 236 for the middle tower.
    auto tower = [&](float x, float w, float h) {
        c.Fill(c.Box({x, base - h / 2}, w, h, 0), col);
        for (int i = 0; i < 3; ++i) c.Fill(c.Box({x - w / 2 + w * (0.17f + 0.33f * static_cast<float>(i)), base - h - 4}, w * 0.2f, 8, 0), col);
        c.Fill(c.Polygon({{x - w * 0.6f, base - h}, {x, base - h - w * 1.1f}, {x + w * 0.6f, base - h}}), col.Shade(-0.2f));
        c.Glow(c.Box({x, base - h * 0.6f}, w * 0.18f, h * 0.12f, 1), 6, lit.WithAlpha(0.6f));
        c.Fill(c.Box({x, base - h * 0.6f}, w * 0.16f, h * 0.1f, 1), lit);
    };
    c.Fill(c.Box({cx, base - 40}, f.w * 0.42f, 80, 0), col.Shade(0.05f));
    // Dividing by 11 puts the first and last of the 12 merlons exactly on the two ends of the 0.4
    // w span.
    for (int i = 0; i < 12; ++i) c.Fill(c.Box({cx - f.w * 0.2f + f.w * 0.4f * static_cast<float>(i) / 11, base - 84}, 12, 10, 0), col.Shade(0.05f));
    tower(cx - f.w * 0.22f, 44, 120);
    tower(cx + f.w * 0.22f, 44, 120);
    tower(cx, 60, 170);
    c.Fill(c.Box({cx, base - 18}, 34, 36, 16), col.Shade(-0.4f));
}

}  // namespace

// Paints the whole landscape over the full canvas. One generator seeded from d.id feeds the sky,
// ground, road specks and prop placement in turn, so an added or removed draw changes everything
// random after it. The star and cloud branches also use different numbers of draws, so switching
// d.stars moves the props.
void PaintBackground(Canvas& c, const BackgroundDesc& d) {
    Field f{static_cast<float>(c.Width()), static_cast<float>(c.Height()), 0};
    f.horizon = f.h * d.horizon;
    Rng rng(Hash32(static_cast<uint32_t>(d.id)));
    Color groundFar = Color::Hex(d.groundFar), groundNear = Color::Hex(d.groundNear);

    // The box runs a little past the canvas edges and 3 pixels below the horizon, so no bare strip
    // is left at the borders or where the ground begins.
    c.Fill(c.Box({f.w / 2, f.horizon / 2 + 1}, f.w + 4, f.horizon + 4, 0), c.Linear({0, 0}, {0, f.horizon}, Color::Hex(d.skyTop), Color::Hex(d.skyBottom)));
    if (d.stars) {
        for (int i = 0; i < 60; ++i) {
            Vec2 p{rng.Uniform(0, f.w), rng.Uniform(0, f.horizon * 0.85f)};
            c.Fill(c.Circle(p, rng.Uniform(0.6f, 1.8f)), Color{1, 1, 0.9f, rng.Uniform(0.4f, 1.0f)});
        }
        // A tall sky (the title) keeps the moon low, clear of anything laid over the top.
        Vec2 moon = d.horizon > 0.3f ? Vec2{f.w * 0.86f, f.horizon * 0.62f} : Vec2{f.w * 0.8f, f.horizon * 0.3f};
        c.Glow(c.Circle(moon, 22), 40, Color::Hex("#fff8d0").WithAlpha(0.35f));
        c.Fill(c.Circle(moon, 22), Color::Hex("#fff8e0"));
        // A smaller disc in nearly the sky's top colour, shifted right and up, covers part of the
        // moon and leaves a crescent.
        c.Fill(c.Circle(moon + Vec2{8, -5}, 19), Color::Hex(d.skyTop).Shade(0.05f));
    } else {
        for (int i = 0; i < 4; ++i) {
            Vec2 p{rng.Uniform(0, f.w), rng.Uniform(f.horizon * 0.15f, f.horizon * 0.6f)};
            // Each cloud is three soft puffs 26 pixels apart, the middle one raised by 8.
            for (int k = 0; k < 3; ++k) c.Fill(c.Ellipse(p + Vec2{static_cast<float>(k) * 26 - 26, k == 1 ? -8.0f : 0.0f}, 30, 14), Color{1, 1, 1, 0.45f}, 3);
        }
    }
    Color far = Color::Hex(d.far);
    // The far ridge is blended 45% into the lower sky for haze and may rise twice as high as the
    // near one, so it shows above it. The castle goes between the two, which lets the near ridge
    // hide its foot.
    Hills(c, f, Mix(far, Color::Hex(d.skyBottom), 0.45f), static_cast<uint32_t>(d.id) * 7u, f.h * 0.06f, 60);
    if (d.castle) Castle(c, f, Color::Hex(d.castleColor));
    Hills(c, f, far, static_cast<uint32_t>(d.id) * 13u, f.h * 0.03f, 36);

    // Ground: far to near, then the grain that keeps large areas from looking flat.
    c.Fill(c.Box({f.w / 2, (f.horizon + f.h) / 2}, f.w + 4, f.h - f.horizon + 2, 0), c.Linear({0, f.horizon}, {0, f.h}, groundFar, groundNear));
    // Patches shrink with distance: a horizontal radius of 40 to 110 becomes 12 to 33 at the
    // horizon, where Depth is 0.3.
    for (int i = 0; i < 16; ++i) {
        float y = rng.Uniform(f.horizon, f.h);
        float k = f.Depth(y);
        c.Fill(c.Ellipse({rng.Uniform(0, f.w), y}, rng.Uniform(40, 110) * k, rng.Uniform(8, 20) * k), (i % 2 ? groundNear.Shade(0.08f) : groundFar.Shade(-0.08f)).WithAlpha(0.5f), 5);
    }
    // The road narrows toward the horizon and spreads out into the trodden ground of the camp.
    Color road = Color::Hex(d.road), roadEdge = Color::Hex(d.roadEdge);
    float end = f.h * kFieldEnd;
    std::vector<Vec2> left, right;
    // Samples both road sides at 21 heights from horizon to bottom. Past the field's end the
    // half-width is multiplied by 1 up to 4, so at the bottom it is 4 * 0.27 = 1.08 canvas widths
    // and the road spans the whole picture.
    for (int i = 0; i <= 20; ++i) {
        float y = f.horizon + (f.h - f.horizon) * static_cast<float>(i) / 20;
        float half = f.RoadHalf(y) * (y > end ? 1.0f + 3.0f * (y - end) / (f.h - end) : 1.0f);
        // Both sides get the same shift, so the road bends without changing width. The shift is at
        // most 8% of the half-width, and d.id sets where the bends fall.
        float wobble = std::sin(static_cast<float>(i) * 0.9f + static_cast<float>(d.id)) * f.RoadHalf(y) * 0.08f;
        left.push_back({f.w / 2 - half + wobble, y});
        right.push_back({f.w / 2 + half + wobble, y});
    }
    // Left side downward, then right side upward: the points must go round the outline in order,
    // or the polygon would cross itself.
    std::vector<Vec2> poly = left;
    poly.insert(poly.end(), right.rbegin(), right.rend());
    std::vector<Vec2> edge;
    // The border copy is wider by 6 * Depth on each side, from 1.8 pixels at the horizon to 7.8
    // near the bottom.
    for (auto p : left) edge.push_back(p + Vec2{-6 * f.Depth(p.y), 0});
    for (auto it = right.rbegin(); it != right.rend(); ++it) edge.push_back(*it + Vec2{6 * f.Depth(it->y), 0});
    // Builds a vertical gradient that stays opaque to the field's end, then fades out over the
    // next 22% of the ground. With h = 1000 and horizon = 200, k = 440 / 800 = 0.55, so the road
    // is gone at 0.77, or y = 816. Linear gives the direction; the stops and their count are
    // replaced here and must be kept in step.
    auto fading = [&](const Color& top, const Color& bottom) {
        Paint p = c.Linear({0, f.horizon}, {0, f.h}, top, bottom);
        float k = (end - f.horizon) / (f.h - f.horizon);
        p.stops[0] = {0, top};
        p.stops[1] = {k, bottom};
        p.stops[2] = {std::min(1.0f, k + 0.22f), bottom.WithAlpha(0)};
        p.count = 3;
        return p;
    };
    // The wider border goes down first, so the road on top leaves only its rim visible.
    c.Fill(c.Polygon(edge), fading(roadEdge, roadEdge), 3);
    c.Fill(c.Polygon(poly), fading(Mix(road, groundFar, 0.3f), road), 2);
    for (int i = 0; i < 40; ++i) {
        float y = rng.Uniform(f.horizon + 10, end);
        // Specks stay within 80% of the road's half-width, clear of its border.
        float x = f.w / 2 + rng.Uniform(-1, 1) * f.RoadHalf(y) * 0.8f;
        c.Fill(c.Ellipse({x, y}, 4 * f.Depth(y), 2 * f.Depth(y)), roadEdge.WithAlpha(0.5f), 1.5f);
    }
    c.Grain(6, d.grain, static_cast<uint32_t>(d.id), 0, static_cast<int>(f.horizon), -1, -1);
    c.Grain(40, d.grain * 1.5f, static_cast<uint32_t>(d.id) * 3u, 0, static_cast<int>(f.horizon), -1, -1);

    // Props: scattered over the field, drawn back to front.
    struct Placed {
        // Points into d.props, which outlives this list. The seed is drawn at placement, so
        // sorting can't change how a prop looks.
        const PropDesc* prop;
        Vec2 at;
        float size;
        uint32_t seed;
    };
    std::vector<Placed> placed;
    for (const auto& prop : d.props) {
        for (int i = 0; i < prop.count; ++i) {
            // Each prop gets up to eight random spots and is dropped when all are refused, so
            // prop.count is an upper limit. This also bounds the loop when the allowed area is
            // tiny.
            for (int attempt = 0; attempt < 8; ++attempt) {
                float y = rng.Uniform(f.horizon + 6, f.h * 0.98f);
                float x = rng.Uniform(-10, f.w + 10);
                float size = rng.Uniform(prop.minSize, prop.maxSize) * f.Depth(y);
                // A prop marked sides must clear the road by 60% of its size plus 8 pixels. The
                // check runs 20 pixels past the field's end.
                if (prop.sides && y < end + 20 && std::fabs(x - f.w / 2) < f.RoadHalf(y) + size * 0.6f + 8) continue;
                // Keep the camp (below the field) mostly clear for the board.
                if (y > end && (x > f.w * 0.12f && x < f.w * 0.88f)) continue;
                placed.push_back({&prop, {x, y}, size, rng.Next()});
                break;
            }
        }
    }
    // A smaller y is farther away, so ascending order lets nearer props cover those behind them.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.at.y < b.at.y; });
    for (const auto& p : placed) {
        Rng local(p.seed);
        // Props are drawn 25% larger than the size used in the road test, so changing this factor
        // also changes how close they come to the road.
        Prop(c, p.prop->kind, p.at, p.size * 1.25f, Color::Hex(p.prop->color), Color::Hex(p.prop->color2), local);
    }
    Color ambient = Color::Hex(d.ambient);
    // The wash covers sky, ground and props alike, so its colour needs a low alpha; an opaque one
    // would hide the whole picture. Zero alpha skips it.
    if (ambient.a > 0) c.Fill(c.Box({f.w / 2, f.h / 2}, f.w + 4, f.h + 4, 0), ambient);
    // Vignette toward the top so the horizon reads as distance.
    c.Fill(c.Box({f.w / 2, f.horizon + 30}, f.w + 4, 80, 0), c.Linear({0, f.horizon - 10}, {0, f.horizon + 70}, Color::Hex(d.skyBottom).WithAlpha(0.45f), Color::Hex(d.skyBottom).WithAlpha(0)), 3);
}

// Renders the landscape into a new picture of the given pixel size, anchored at its centre.
Image Background(const BackgroundDesc& desc, int width, int height) {
    Canvas c(width, height);
    PaintBackground(c, desc);
    return c.ToImage(0.5f, 0.5f);
}

// Draws a palisade section anchored at the middle of its bottom edge. The seeds are fixed, so a
// given size and state give the same fence each time, while the damaged one rolls different stakes
// and stones.
Image Fence(int width, int height, bool damaged) {
    float w = static_cast<float>(width), h = static_cast<float>(height);
    Canvas c(width, height);
    Color stone = Color::Hex("#8a8a92"), wood = Color::Hex("#9a6a3a"), dark = Color::Hex("#3a2a1e");
    Rng rng(damaged ? 77u : 42u);
    // Stakes first, the footing over their bases.
    int stakes = static_cast<int>(w / 34);
    for (int i = 0; i < stakes; ++i) {
        // Stakes are centred in equal slots: a width of 340 gives 10 slots of 34 with stakes 29.24
        // wide. Under 34 there are none, and the divisions by stakes are never reached, as they
        // sit inside loops over stakes.
        float x = (static_cast<float>(i) + 0.5f) * w / static_cast<float>(stakes);
        float top = h * rng.Uniform(0.05f, 0.14f);
        // About 30% of a damaged fence's stakes are cut down, their tips at 30% to 45% of the
        // height instead of 5% to 14%.
        if (damaged && rng.Uniform() < 0.3f) top = h * rng.Uniform(0.3f, 0.45f);
        float sw = w / static_cast<float>(stakes) * 0.86f;
        Color col = wood.Shade(rng.Uniform(-0.15f, 0.1f));
        c.Part(c.Polygon({{x - sw / 2, h * 0.75f}, {x - sw / 2, top + sw * 0.5f}, {x, top}, {x + sw / 2, top + sw * 0.5f}, {x + sw / 2, h * 0.75f}}),
               c.Linear({x - sw / 2, 0}, {x + sw / 2, 0}, col.Shade(0.2f), col.Shade(-0.25f)), dark, 2);
        c.Fill(c.Line({x - sw * 0.2f, top + sw * 0.8f}, {x - sw * 0.2f, h * 0.6f}, 1.5f), col.Shade(0.3f).WithAlpha(0.5f));
    }
    for (float y : {h * 0.3f, h * 0.52f}) {
        c.Part(c.Box({w / 2, y}, w + 10, h * 0.07f, 3), c.Linear({0, y - h * 0.035f}, {0, y + h * 0.035f}, wood.Shade(0.1f), wood.Shade(-0.35f)), dark, 2);
        // Nails sit on every second stake and use the same centre formula as the stakes, so the
        // two must change together.
        for (int i = 0; i < stakes; i += 2) c.Fill(c.Circle({(static_cast<float>(i) + 0.5f) * w / static_cast<float>(stakes), y}, 2.5f), Color::Hex("#c0c0c8"));
    }
    // Stone footing of irregular blocks.
    float top = h * 0.68f;
    c.Fill(c.Box({w / 2, (top + h) / 2}, w + 4, h - top, 0), stone.Shade(-0.3f));
    for (int row = 0; row < 2; ++row) {
        float y0 = top + static_cast<float>(row) * (h - top) / 2;
        float bh = (h - top) / 2;
        // The lower row starts 20 pixels outside the left edge, so its joints don't begin in line
        // with those above. Blocks are laid until x passes w, and the canvas cuts off the last
        // one.
        float x = row == 0 ? 0 : -20;
        while (x < w) {
            float bw = rng.Uniform(36, 60);
            Color col = stone.Shade(rng.Uniform(-0.15f, 0.12f));
            // Blocks are 3 pixels smaller than their slot each way, and the darker fill beneath
            // shows through as mortar.
            c.Part(c.Box({x + bw / 2, y0 + bh / 2}, bw - 3, bh - 3, 4), c.Linear({0, y0}, {0, y0 + bh}, col.Shade(0.2f), col.Shade(-0.2f)), Ink(stone), 1.5f);
            x += bw;
        }
    }
    if (damaged) {
        for (int i = 0; i < 6; ++i) {
            Vec2 p{rng.Uniform(0, w), rng.Uniform(top, h)};
            c.Fill(c.Line(p, p + Vec2{rng.Uniform(-14, 14), rng.Uniform(6, 16)}, 2), Color::Hex("#2a2a30"));
        }
    }
    return c.ToImage(0.5f, 1.0f);
}

// Draws the tower mostly in fractions of w and h, with a fixed seed for the stone shades. The
// anchor is at 97% of the height, on the base line of the wall and the centre of its shadow, so
// the tower stands on the spot where it is placed.
Image Tower(int width, int height) {
    float w = static_cast<float>(width), h = static_cast<float>(height);
    Canvas c(width, height);
    Color stone = Color::Hex("#9a96a0"), wood = Color::Hex("#8a5a30"), roof = Color::Hex("#a03a30");
    Color dark = Color::Hex("#2a2228");
    c.Shadow(c.Ellipse({w / 2, h * 0.97f}, w * 0.42f, h * 0.03f), 8, {0, 0}, Color{0, 0, 0, 0.4f});
    c.Part(c.Polygon({{w * 0.18f, h * 0.97f}, {w * 0.24f, h * 0.42f}, {w * 0.76f, h * 0.42f}, {w * 0.82f, h * 0.97f}}),
           c.Linear({w * 0.2f, 0}, {w * 0.8f, 0}, stone.Shade(0.2f), stone.Shade(-0.3f)), dark, 2);
    Rng rng(5);
    for (int row = 0; row < 7; ++row) {
        float y = h * (0.46f + 0.075f * static_cast<float>(row));
        for (int k = 0; k < 3; ++k) {
            // Odd rows shift by 0.1 w for a brick bond. Their third brick would be centred at 0.8
            // w, past the 0.75 w limit, and is skipped, leaving two.
            float x = w * (0.3f + 0.2f * static_cast<float>(k) + (row % 2 ? 0.1f : 0.0f));
            if (x > w * 0.75f) continue;
            c.Fill(c.Box({x, y}, w * 0.16f, h * 0.05f, 2), stone.Shade(rng.Uniform(-0.15f, 0.15f)).WithAlpha(0.7f));
        }
    }
    c.Fill(c.Box({w / 2, h * 0.62f}, w * 0.1f, h * 0.1f, w * 0.05f), dark);
    // Platform, crenels, the ballista and a little roof flag.
    c.Part(c.Box({w / 2, h * 0.41f}, w * 0.78f, h * 0.06f, 3), c.Linear({0, h * 0.38f}, {0, h * 0.44f}, wood.Shade(0.2f), wood.Shade(-0.3f)), dark, 2);
    for (int i = 0; i < 4; ++i) {
        c.Part(c.Box({w * (0.2f + 0.2f * static_cast<float>(i)), h * 0.35f}, w * 0.12f, h * 0.07f, 2), stone.Shade(0.05f), dark, 2);
    }
    Vec2 b{w / 2, h * 0.28f};
    c.Part(c.Box(b + Vec2{0, h * 0.02f}, w * 0.1f, h * 0.12f, 2), wood, dark, 2);
    auto arms = std::vector<Vec2>{};
    for (int i = 0; i <= 12; ++i) {
        // Angles run from 1.15 pi to 1.85 pi, the upper arc with y downward, so the middle of the
        // bow is highest and the tips hang lower. The 13 points make the 12 segments drawn below.
        float a = kPi * (1.15f + 0.7f * static_cast<float>(i) / 12);
        arms.push_back(b + Vec2{std::cos(a) * w * 0.36f, std::sin(a) * h * 0.09f + h * 0.06f});
    }
    for (size_t i = 0; i + 1 < arms.size(); ++i) c.Part(c.Line(arms[i], arms[i + 1], 5), wood.Shade(-0.1f), dark, 1.5f);
    // Both string halves run from a bow tip to one point below the arms, near the tail of the
    // bolt, so the weapon looks drawn.
    c.Fill(c.Line(arms.front(), b + Vec2{0, h * 0.08f}, 1.5f), Color::Hex("#f0e8d0"));
    c.Fill(c.Line(arms.back(), b + Vec2{0, h * 0.08f}, 1.5f), Color::Hex("#f0e8d0"));
    c.Part(c.Line(b + Vec2{0, h * 0.09f}, b + Vec2{0, -h * 0.1f}, 4), Color::Hex("#d0c8b0"), dark, 1.5f);
    // The head's base at 0.09 h overlaps the shaft, which ends at 0.1 h, so no gap shows between
    // them.
    c.Part(c.Polygon({b + Vec2{0, -h * 0.15f}, b + Vec2{-6, -h * 0.09f}, b + Vec2{6, -h * 0.09f}}), Color::Hex("#c8d0d8"), dark, 1.5f);
    c.Part(c.Box({w * 0.86f, h * 0.2f}, 3, h * 0.3f, 1), wood, dark, 1);
    c.Part(c.Polygon({{w * 0.87f, h * 0.06f}, {w * 0.99f, h * 0.09f}, {w * 0.87f, h * 0.13f}}), roof, dark, 1.5f);
    return c.ToImage(0.5f, 0.97f);
}

}  // namespace art
