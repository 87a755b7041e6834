// The painter's coverage rules: what a shape covers, how its edge is shaded, and what paints and
// transforms do to it.
#include <gtest/gtest.h>

#include <cmath>

#include "services/art/Canvas.h"
#include "services/art/StrokeFont.h"

namespace art {
namespace {

// Paints simple shapes on small canvases, turns each canvas into an image and checks the result
// against geometry worked out by hand. Summed opacity stands in for area, and single pixels are
// probed where a shape must be solid, partly covered or absent. Pixel (x, y) has its centre at (x
// + 0.5, y + 0.5), which matters for every probe near an edge. Most tests use a fresh canvas per
// case, because paint and transforms build up on the one they are applied to.
constexpr float kPi = 3.14159265f;
const Color kRed{1, 0, 0, 1};

// Adds up the opacity byte of each pixel as a share of 1, so a half-covered rim pixel adds about
// 0.5 and the total comes close to the shape's area in pixels.
double AlphaSum(const Image& img) {
    double sum = 0;
    for (size_t i = 3; i < img.pixels.size(); i += 4) sum += img.pixels[i] / 255.0;
    return sum;
}

int Alpha(const Image& img, int x, int y) { return img.At(x, y)[3]; }

TEST(Painter, FilledCircleCoversItsDiscWithAnAntiAliasedRim) {
    Canvas c(64, 64);
    c.Fill(c.Circle({32, 32}, 10), kRed);
    Image img = c.ToImage();
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Distance from the pixel's centre to the circle's centre. Pixel (39,38) lies at (7.5,
            // 6.5) from it, about 9.92, and so must be partly covered.
            float d = std::hypot(static_cast<float>(x) + 0.5f - 32, static_cast<float>(y) + 0.5f - 32);
            int a = Alpha(img, x, y);
            // The narrow bands from 9.2 to 9.7 and from 10.3 to 10.8 are left unchecked on purpose
            // of tolerance: there a pixel may be full, partial or empty depending on the rim's
            // width.
            if (d < 9.2f) {
                EXPECT_EQ(a, 255) << x << "," << y;
            } else if (d > 10.8f) {
                EXPECT_EQ(a, 0) << x << "," << y;
            } else if (d > 9.7f && d < 10.3f) {
                EXPECT_TRUE(a > 0 && a < 255) << x << "," << y << " d=" << d;
            }
        }
    }
    EXPECT_NEAR(AlphaSum(img), kPi * 100, kPi * 100 * 0.01);
    // The rim falls monotonically along a radius.
    int prev = 256;
    // Walks from about 8.5 to 13.5 pixels off the centre, so it starts in the solid part and ends
    // beyond the rim. The starting value 256 is above any opacity and lets the first step pass.
    for (int x = 40; x < 46; ++x) {
        EXPECT_LE(Alpha(img, x, 31), prev);
        prev = Alpha(img, x, 31);
    }
}

TEST(Painter, ShapeAreasMatchTheirGeometry) {
    struct Case {
        const char* what;
        double area;
        // A plain function pointer is enough because the lambdas capture nothing. The canvas is
        // passed in since shapes are made by the canvas that fills them.
        Shape (*make)(const Canvas&);
    };
    // Rounding four corners of radius 5 removes (4 - pi) * 25, about 21.5, and leaves 578.5 of
    // 600. The capsule is a 40 by 8 bar plus two half discs of radius 4, 320 + 50.3 in all.
    const Case cases[] = {
        {"box", 30.0 * 20, [](const Canvas& c) { return c.Box({50, 50}, 30, 20); }},
        {"rounded box", 30.0 * 20 - (4 - kPi) * 25, [](const Canvas& c) { return c.Box({50, 50}, 30, 20, 5); }},
        {"rotated box", 30.0 * 20, [](const Canvas& c) { return c.Box({50, 50}, 30, 20, 0, 33); }},
        {"ellipse", kPi * 25 * 12, [](const Canvas& c) { return c.Ellipse({50, 50}, 25, 12, 20); }},
        {"square polygon", 40.0 * 40, [](const Canvas& c) { return c.Polygon({{30, 30}, {70, 30}, {70, 70}, {30, 70}}); }},
        {"triangle", 0.5 * 40 * 30, [](const Canvas& c) { return c.Polygon({{30, 70}, {70, 70}, {50, 40}}); }},
        {"capsule", 40.0 * 8 + kPi * 16, [](const Canvas& c) { return c.Line({30, 50}, {70, 50}, 8); }},
    };
    for (const auto& k : cases) {
        Canvas c(100, 100);
        c.Fill(k.make(c), kRed);
        EXPECT_NEAR(AlphaSum(c.ToImage()), k.area, k.area * 0.02) << k.what;
    }
}

TEST(Painter, TransformsMoveScaleAndMirrorShapes) {
    Canvas c(100, 100);
    // The order matters: the later scale acts inside the earlier move, so the circle sits at
    // (50,50) with radius 20. Scaling first would double the move too and put the centre at
    // (100,100).
    c.Translate(50, 50);
    c.Scale(2);
    c.Fill(c.Circle({0, 0}, 10), kRed);
    Image img = c.ToImage();
    EXPECT_NEAR(AlphaSum(img), kPi * 400, kPi * 400 * 0.01);
    EXPECT_EQ(Alpha(img, 50, 50), 255);
    EXPECT_EQ(Alpha(img, 50, 72), 0);

    // A right-pointing wedge drawn after FlipX points left.
    Canvas m(100, 100);
    m.Translate(50, 50);
    m.FlipX();
    m.Fill(m.Polygon({{0, -10}, {30, 0}, {0, 10}}), kRed);
    Image flipped = m.ToImage();
    // The tip lands at x = 20, so pixel 30 is inside the mirrored wedge, while pixel 70 is where
    // the unmirrored one would have been.
    EXPECT_EQ(Alpha(flipped, 30, 50), 255);
    EXPECT_EQ(Alpha(flipped, 70, 50), 0);

    Canvas r(100, 100);
    r.Push();
    r.Translate(50, 50);
    r.Rotate(90);
    // The centre (20,0) turns to (0,20) and is then moved to (50,70). The probe at (70,50) checks
    // the place it would take without the turn.
    r.Fill(r.Box({20, 0}, 10, 10), kRed);  // +x turns into +y
    r.Pop();
    r.Fill(r.Circle({10, 10}, 3), kRed);   // Pop restored the plain coordinates
    Image rotated = r.ToImage();
    EXPECT_EQ(Alpha(rotated, 50, 70), 255);
    EXPECT_EQ(Alpha(rotated, 70, 50), 0);
    EXPECT_EQ(Alpha(rotated, 10, 10), 255);
}

TEST(Painter, StrokeOutlineAndShadowCoverBandsNotInteriors) {
    Canvas s(100, 100);
    s.Stroke(s.Circle({50, 50}, 30), 4, kRed);
    Image ring = s.ToImage();
    // The band is centred on the edge, from radius 28 to 32: pi * (1024 - 784) equals 2 * pi * 30
    // * 4, about 754.
    EXPECT_NEAR(AlphaSum(ring), 2 * kPi * 30 * 4, 2 * kPi * 30 * 4 * 0.02);
    EXPECT_EQ(Alpha(ring, 50, 50), 0);
    EXPECT_EQ(Alpha(ring, 80, 50), 255);

    Canvas o(100, 100);
    // Unlike a stroke, the outline keeps to the outer side. Pixel 82 has its centre 32.5 from the
    // middle and must be fully covered, where a centred band of this width would already be
    // ending.
    o.Outline(o.Circle({50, 50}, 30), 4, kRed);
    Image outline = o.ToImage();
    EXPECT_EQ(Alpha(outline, 50, 50), 0);
    EXPECT_EQ(Alpha(outline, 75, 50), 0);   // inside the edge
    EXPECT_EQ(Alpha(outline, 82, 50), 255); // just outside it

    Canvas d(100, 100);
    // The offset moves the shadow's centre to x = 56 and its nominal right edge to 76, so the
    // probe there falls on the soft part. Pixels 75 and 25 are then 19.5 and 30.5 from that
    // centre.
    d.Shadow(d.Circle({50, 50}, 20), 12, {6, 0}, Color{0, 0, 0, 1});
    Image shadow = d.ToImage();
    EXPECT_GT(Alpha(shadow, 76, 50), 0);      // the fall-off reaches past the edge, offset to the right
    EXPECT_LT(Alpha(shadow, 76, 50), 255);
    EXPECT_GT(Alpha(shadow, 75, 50), Alpha(shadow, 25, 50));
}

TEST(Painter, PartDrawsInkOutsideTheFill) {
    Canvas c(64, 64);
    c.Part(c.Circle({32, 32}, 10), kRed, Color{0, 0, 1, 1}, 3);
    Image img = c.ToImage();
    const uint8_t* centre = img.At(32, 32);
    // This pixel's centre is about 11.5 from the middle, past the fill's radius of 10 but within
    // the 3 pixels of ink around it.
    const uint8_t* rim = img.At(32 + 11, 32);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[2], 0);
    EXPECT_EQ(rim[2], 255);
    EXPECT_EQ(rim[0], 0);
}

TEST(Painter, GradientsRunBetweenTheirEnds) {
    Canvas c(100, 10);
    // The box covers the whole canvas, so the colour depends on x alone. Pixel 1 has its centre at
    // 1.5 and keeps about 98.5 % of the red, roughly 251.
    c.Fill(c.Box({50, 5}, 100, 10), c.Linear({0, 0}, {100, 0}, Color{1, 0, 0, 1}, Color{0, 0, 1, 1}));
    Image img = c.ToImage();
    EXPECT_GT(img.At(1, 5)[0], 245);
    EXPECT_GT(img.At(98, 5)[2], 245);
    EXPECT_NEAR(img.At(50, 5)[0], 128, 4);
    EXPECT_NEAR(img.At(50, 5)[2], 128, 4);

    Canvas r(64, 64);
    r.Fill(r.Circle({32, 32}, 30), r.Radial({32, 32}, 30, Color{1, 1, 1, 1}, Color{0, 0, 0, 1}));
    Image rad = r.ToImage();
    EXPECT_GT(rad.At(32, 32)[0], 240);
    // The pixel's centre is 27.5 of 30 along the radius, so an even fall from white leaves about
    // 21 there.
    EXPECT_LT(rad.At(32 + 27, 32)[0], 40);
}

TEST(Painter, ImagesAreStraightAlphaRgba) {
    Canvas c(4, 4);
    // Straight alpha keeps the colour as given: red stays 255 although the pixel is half
    // transparent. Premultiplied bytes would show about 128.
    c.Fill(c.Box({2, 2}, 8, 8), Color{1, 0.5f, 0, 0.5f});
    Image img = c.ToImage(0.25f, 1.0f);
    ASSERT_EQ(img.pixels.size(), 4u * 4 * 4);
    const uint8_t* p = img.At(1, 1);
    EXPECT_EQ(p[0], 255);
    EXPECT_NEAR(p[1], 128, 1);
    EXPECT_EQ(p[2], 0);
    EXPECT_NEAR(p[3], 128, 1);
    EXPECT_FLOAT_EQ(img.pivotX, 0.25f);
    EXPECT_FLOAT_EQ(img.pivotY, 1.0f);

    // Additive blending brightens and never wraps past white.
    Canvas a(4, 4);
    // Five layers of 0.5 add up to 2.5, which must be held at 1 and come out as 255.
    for (int i = 0; i < 5; ++i) a.Fill(a.Box({2, 2}, 8, 8), Color{0.5f, 0.5f, 0.5f, 1}, 1, Blend::Add);
    EXPECT_EQ(a.ToImage().At(1, 1)[0], 255);
}

TEST(Painter, DownscaleAveragesWithoutDarkeningEdges) {
    Canvas c(8, 8);
    c.Fill(c.Box({2, 4}, 4, 8), kRed);  // left half red, right half transparent
    // Each result pixel stands for a block of 4 by 4. The left block is all red and the right one
    // all clear, so the expected bytes are exact.
    Image small = Downscale(c.ToImage(), 2, 2);
    ASSERT_EQ(small.width, 2);
    ASSERT_EQ(small.height, 2);
    EXPECT_EQ(small.At(0, 0)[0], 255);
    EXPECT_EQ(small.At(0, 0)[3], 255);
    EXPECT_EQ(small.At(1, 0)[3], 0);
    // A target larger than the source leaves the picture as it is; the function never enlarges.
    Image same = Downscale(small, 10, 10);
    EXPECT_EQ(same.pixels, small.pixels);
}

TEST(Painter, ColoursParseFromHexText) {
    Color c;
    ASSERT_TRUE(Color::ParseHex("#ff8000", c));
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_NEAR(c.g, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(c.a, 1);
    ASSERT_TRUE(Color::ParseHex("#00000080", c));
    EXPECT_NEAR(c.a, 128 / 255.0f, 1e-6);
    // Covers empty text, a missing hash, too few digits, digits that are not hexadecimal and too
    // many digits. Only the six and eight digit forms are accepted above.
    for (const char* bad : {"", "ff8000", "#ff80", "#gg8000", "#ff8000ff00"}) EXPECT_FALSE(Color::ParseHex(bad, c)) << bad;
    // Hex has no way to report failure, so unreadable text gives opaque magenta.
    EXPECT_EQ(Color::Hex("nonsense"), (Color{1, 0, 1, 1}));
}

TEST(Painter, LineFontDrawsKnownLettersAndSkipsUnknownOnes) {
    EXPECT_GT(TextWidth("AB", 12), TextWidth("A", 12));
    Canvas c(80, 20);
    DrawText(c, "VARN 07", {2, 2}, 12, 2, kRed);
    EXPECT_GT(c.ToImage().CountOpaque(), 60);
    // A second canvas is needed, since the letters already drawn on the first would hide whether
    // the unknown characters left any marks.
    Canvas blank(80, 20);
    DrawText(blank, "~~~", {2, 2}, 12, 2, kRed);
    EXPECT_EQ(blank.ToImage().CountOpaque(), 0);
}

}  // namespace
}  // namespace art
