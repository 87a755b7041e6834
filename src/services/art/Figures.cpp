/*
 * Draws the game's characters as outlined vector shapes on a Canvas. PoseFor turns a clip, a frame
 * number and a weapon name into a Pose of angles and offsets, and DrawBody hands that pose with a
 * FigureDesc to the drawing function for the body plan. Each of those parses its colours into a
 * Palette, pushes a canvas transform, paints from back to front and pops again. The ground under
 * the character is the origin and y grows downward, so heights are negative. Paint order matters
 * throughout, because later shapes cover earlier ones.
 */
#include "services/art/Figures.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace art {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kInk = 1.8f;  // outline width in pixels, whatever the body's size

// An empty string becomes a colour with alpha 0, which is how optional parts are switched off: the
// wings, cape and glow are tested with a > 0 before they are drawn.
Color C(const std::string& hex) { return hex.empty() ? Color{0, 0, 0, 0} : Color::Hex(hex); }
// Outline colour for a part, blended from the part's own fill and a near-black violet, so every
// outline keeps a hint of the colour it surrounds.
Color Ink(const Color& base) { return Mix(base, {0.08f, 0.06f, 0.1f, 1}, 0.78f); }

Vec2 Dir(float degFromDown, float side) {
    // Arm direction: 0 = straight down; positive raises the arm away from the body on its side.
    float r = degFromDown * kPi / 180.0f;
    // Because y grows downward, a positive cosine points at the feet. 90 degrees with side -1
    // gives (-1, 0), straight out to the left, while a negative angle swings the arm across the
    // body.
    return {std::sin(r) * side, std::cos(r)};
}

// Unit vector for a held weapon, measured from straight up: 0 gives (0, -1) and 90 gives (1, 0).
// This is a different zero from Dir, which starts at straight down, and from CirclePoints, which
// starts at the right.
Vec2 Up(float degClockwise) {
    float r = degClockwise * kPi / 180.0f;
    return {std::sin(r), -std::cos(r)};
}

// Samples an elliptical arc with both ends included, so the result has steps + 1 points. With y
// downward, 0 degrees is right, 90 is down, 180 is left and 270 is up. The step count is a divisor
// and must be at least 1.
std::vector<Vec2> CirclePoints(Vec2 c, float rx, float ry, float fromDeg, float toDeg, int steps) {
    std::vector<Vec2> pts;
    for (int i = 0; i <= steps; ++i) {
        float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / steps) * kPi / 180.0f;
        pts.push_back({c.x + std::cos(a) * rx, c.y + std::sin(a) * ry});
    }
    return pts;
}

/// The top of a head from angle `from` to `to` (through 270° = straight up), closed across the face.
std::vector<Vec2> Dome(Vec2 c, float r, float fromDeg, float toDeg, float fringe, int spikes) {
    // The arc gives 15 points running from the left side over the top to the right. With no spikes
    // the polygon simply closes with a straight edge across the face; otherwise the loop below
    // replaces that edge with a zigzag.
    std::vector<Vec2> pts = CirclePoints(c, r, r, fromDeg, toDeg, 14);
    if (spikes > 0) {
        // Both ends are copied before the loop, since push_back changes what back() refers to and
        // may move the storage.
        Vec2 a = pts.back(), b = pts.front();
        // Walks from the right end back to the left in spikes * 2 equal parts and lowers the odd
        // points by fringe. Three spikes give t = 1/6 to 5/6, with points 1, 3 and 5 hanging down
        // as the three tips.
        for (int i = 1; i < spikes * 2; ++i) {
            float t = static_cast<float>(i) / (spikes * 2);
            Vec2 p = a + (b - a) * t;
            if (i % 2 == 1) p.y += fringe;
            pts.push_back(p);
        }
    }
    return pts;
}

// All colours of one figure, parsed once at the start of each body drawing function and then
// passed by reference to the part helpers. The members keep alpha 0 for an empty description
// string, so a helper can test whether an optional part is present.
struct Palette {
    Color skin, hair, tunic, trim, pants, boots, metal, head, plume, weapon, accent, cape, glow, eyes, shield, wings;
    explicit Palette(const FigureDesc& d)
        : skin(C(d.skin)), hair(C(d.hair)), tunic(C(d.tunic)), trim(C(d.trim)), pants(C(d.pants)), boots(C(d.boots)),
          metal(C(d.metal)), head(C(d.headColor)), plume(C(d.plume)), weapon(C(d.weaponColor)),
          accent(C(d.weaponAccent)), cape(C(d.cape)), glow(C(d.glow)), eyes(C(d.eyes)), shield(C(d.shieldColor)),
          wings(C(d.wings)) {}
};

void Gloss(Canvas& c, Vec2 at, float rx, float ry, float alpha) {
    c.Fill(c.Ellipse(at, rx, ry, -20), Color{1, 1, 1, alpha}, 1.5f);
}

// ---- weapons ---------------------------------------------------------------------------------

void DrawBow(Canvas& c, const Palette& p, Vec2 hand, float size, const Pose& pose, bool long_) {
    float r = long_ ? 26.0f : 20.0f;
    r *= size;
    // The bow bulges away from the body (to the left); the string is pulled to the right.
    Vec2 centre{hand.x + r * 0.55f, hand.y};
    // The arc from 125 to 235 degrees is centred on 180, the left side. Its centre sits 0.55 r to
    // the right of the hand, which puts both tips, and so the resting string, almost exactly at
    // hand.x.
    auto band = ArcBand(centre, r, long_ ? 4.2f : 3.6f, 125, 235, 18);
    // With y downward, 125 degrees is the lower tip and 235 the upper one. They mirror each other
    // about hand.y and share the same x, so the nock can be measured from either.
    Vec2 top = centre + Vec2{std::cos(125 * kPi / 180) * r, std::sin(125 * kPi / 180) * r};
    Vec2 bottom = centre + Vec2{std::cos(235 * kPi / 180) * r, std::sin(235 * kPi / 180) * r};
    // A full pull of 1 moves the middle of the string 14 pixels to the right at size 1; the first
    // attack frame's 0.6 moves it 8.4.
    float pullX = pose.pull * 14.0f * size;
    Vec2 nock{top.x + pullX, hand.y};
    Color string{0.95f, 0.92f, 0.85f, 1};
    // The string goes down before the bow so that the limbs cover its ends.
    c.Fill(c.Line(top, nock, 1.2f), string);
    c.Fill(c.Line(nock, bottom, 1.2f), string);
    c.Part(c.Polygon(band), c.Linear({hand.x, hand.y - r}, {hand.x, hand.y + r}, p.weapon.Shade(0.25f), p.weapon.Shade(-0.2f)),
           Ink(p.weapon), kInk);
    if (long_) {
        c.Fill(c.Circle(top, 2.2f), p.accent);
        c.Fill(c.Circle(bottom, 2.2f), p.accent);
    }
    if (pose.arrow) {
        // The arrowhead stays fixed to the hand while the tail follows the nock, so more shaft
        // shows as the string is drawn: about 13 pixels at rest and 27 at full pull.
        Vec2 tip{hand.x - 10 * size, hand.y};
        c.Fill(c.Line({nock.x + 4, nock.y}, tip, 1.8f), Color::Hex("#c8a060"));
        c.Part(c.Polygon({{tip.x - 5, tip.y}, {tip.x + 1, tip.y - 3}, {tip.x + 1, tip.y + 3}}), p.metal, Ink(p.metal), 1);
        c.Fill(c.Polygon({{nock.x + 5, nock.y}, {nock.x + 9, nock.y - 3.5f}, {nock.x + 11, nock.y}, {nock.x + 9, nock.y + 3.5f}}),
               p.plume);
    }
}

// Draws the crossbow seen from above, pointing up the screen. The point passed in lies on the
// stock, a quarter of its length above the lower end, and the bow is fixed at 0.7 of the stock
// length above that point.
void DrawCrossbow(Canvas& c, const Palette& p, Vec2 at, float size, const Pose& pose, bool heavy) {
    float w = (heavy ? 30.0f : 25.0f) * size;
    float stockLen = (heavy ? 32.0f : 28.0f) * size;
    Vec2 front{at.x, at.y - stockLen * 0.7f};
    c.Part(c.Box({at.x, at.y - stockLen * 0.25f}, 6.5f * size, stockLen, 2.5f), c.Linear({at.x - 4, 0}, {at.x + 4, 0}, p.weapon.Shade(0.2f), p.weapon.Shade(-0.2f)),
           Ink(p.weapon), kInk);
    // 225 to 315 degrees is the top quarter of a circle whose centre lies 0.9 w below the front,
    // so the bow arches just over the end of the stock.
    auto band = ArcBand({front.x, front.y + w * 0.9f}, w, heavy ? 4.5f : 3.5f, 225, 315, 14);
    Color prod = heavy ? p.metal : p.weapon.Shade(-0.15f);
    // The string's middle ends up 4 + pull * 0.5 + pose.pull * 6 below the front: 10 pixels when
    // spanned and 6 when released, which is nearly level with its ends.
    float pull = (1 - pose.pull) * 4;
    // These are the ends of the arc, using 0.7 for the sine and cosine of 45 degrees. If the arc's
    // angles or centre change, these must change too or the string will come loose from the bow.
    Vec2 l = {front.x - w * 0.7f, front.y + w * 0.9f - w * 0.7f};
    Vec2 r = {front.x + w * 0.7f, l.y};
    c.Fill(c.Line(l, {front.x, front.y + 4 + pull * 0.5f + pose.pull * 6}, 1.2f), Color{0.95f, 0.9f, 0.8f, 1});
    c.Fill(c.Line(r, {front.x, front.y + 4 + pull * 0.5f + pose.pull * 6}, 1.2f), Color{0.95f, 0.9f, 0.8f, 1});
    c.Part(c.Polygon(band), prod, Ink(prod), kInk);
    if (heavy) c.Part(c.Circle(front, 3.2f * size), p.accent, Ink(p.accent), 1.2f);
    if (pose.arrow) {
        c.Fill(c.Line({front.x, front.y + 6}, {front.x, front.y - 9 * size}, 2.0f), Color::Hex("#6a4a2a"));
        c.Part(c.Polygon({{front.x, front.y - 14 * size}, {front.x - 3, front.y - 8 * size}, {front.x + 3, front.y - 8 * size}}),
               p.metal, Ink(p.metal), 1);
    }
}

// Draws a weapon that is gripped in one hand, chosen by name; a name without a branch draws
// nothing. Bows and crossbows have their own functions because they depend on the pull and the
// arrow.
void DrawHeld(Canvas& c, const Palette& p, const std::string& weapon, Vec2 hand, float angle, float size, const Pose& pose) {
    // Everything is laid out along this axis. along(t) is the point t pixels from the grip towards
    // the tip, and negative values reach below the hand, as for a pommel or the butt of a spear.
    Vec2 u = Up(angle);
    auto along = [&](float t) { return hand + u * t; };
    if (weapon == "sword") {
        float len = 34 * size, w = 3.6f * size;
        // The normal to the blade. For an upright weapon u is (0, -1) and n is (1, 0), so adding n
        // moves to the right; the axe relies on this to put its blade on one side.
        Vec2 n{-u.y, u.x};
        Vec2 b0 = along(5), b1 = along(len - 6), tip = along(len);
        c.Part(c.Polygon({b0 + n * w, b1 + n * w, tip, b1 - n * w, b0 - n * w}),
               c.Linear(b0 + n * w, b0 - n * w, p.accent.Shade(0.5f), p.accent.Shade(-0.15f)), Ink(p.accent), kInk);
        c.Fill(c.Line(along(8), along(len - 8), 1.0f), Color{1, 1, 1, 0.6f});
        c.Part(c.Line(along(5) + n * 8 * size, along(5) - n * 8 * size, 4 * size), p.weapon, Ink(p.weapon), kInk);
        c.Part(c.Circle(along(-6 * size), 3 * size), p.weapon, Ink(p.weapon), kInk);
        if (pose.flash) {
            // Subtracting 90 turns the weapon angle into an arc angle, so the trail runs from 60
            // degrees behind the blade to 30 ahead. At the strike angle of 80 the blade points to
            // -10 and the trail covers -70 to 20.
            auto trail = ArcBand(hand, len * 0.8f, 10 * size, -150 + angle, -60 + angle, 12);
            c.Fill(c.Polygon(trail), Color{1, 1, 0.9f, 0.35f}, 3, Blend::Add);
        }
    } else if (weapon == "axe") {
        float len = 36 * size;
        Vec2 n{-u.y, u.x};
        c.Part(c.Line(along(-8 * size), along(len), 4 * size), p.weapon, Ink(p.weapon), kInk);
        Vec2 h = along(len - 8 * size);
        c.Part(c.Polygon({h + u * 7 * size, h + n * 15 * size + u * 11 * size, h + n * 17 * size, h + n * 15 * size - u * 11 * size,
                          h - u * 7 * size}),
               c.Linear(h, h + n * 17 * size, p.accent.Shade(0.3f), p.accent.Shade(-0.2f)), Ink(p.accent), kInk);
    } else if (weapon == "club") {
        float len = 32 * size;
        Vec2 n{-u.y, u.x};
        Vec2 a = along(-6 * size), b = along(len);
        c.Part(c.Polygon({a + n * 3 * size, b + n * 8 * size, b - n * 8 * size, a - n * 3 * size}), p.weapon, Ink(p.weapon), kInk);
        c.Part(c.Circle(b, 8 * size), p.weapon.Shade(0.05f), Ink(p.weapon), kInk);
        // Three spikes at -6, 0 and 6 pixels across the end of the club, before size is applied.
        for (int i = 0; i < 3; ++i) {
            Vec2 s = b + n * ((i - 1) * 6.0f * size) + u * 4 * size;
            c.Part(c.Polygon({s - n * 1.8f * size, s + u * 6 * size, s + n * 1.8f * size}), p.accent, Ink(p.accent), 1);
        }
    } else if (weapon == "spear") {
        float len = 58 * size;
        Vec2 n{-u.y, u.x};
        c.Part(c.Line(along(-18 * size), along(len - 10 * size), 3.4f * size), p.weapon, Ink(p.weapon), kInk);
        Vec2 h = along(len - 12 * size);
        c.Part(c.Polygon({h, h + u * 6 * size + n * 4.5f * size, h + u * 16 * size, h + u * 6 * size - n * 4.5f * size}),
               p.accent.Shade(0.2f), Ink(p.accent), kInk);
        c.Fill(c.Circle(h, 2.6f * size), p.plume);
    } else if (weapon == "staff" || weapon == "orbstaff") {
        float len = 56 * size;
        c.Part(c.Line(along(-20 * size), along(len - 6 * size), 3.6f * size), p.weapon, Ink(p.weapon), kInk);
        Vec2 top = along(len);
        if (weapon == "orbstaff") {
            c.Glow(c.Circle(top, 6 * size), 14 * size, p.accent.WithAlpha(0.6f));
            // The staff heads are offset in screen axes rather than along u, so the claw and
            // crystal stay upright when the staff tilts.
            c.Part(c.Polygon({top + Vec2{-7, 6} * size, top + Vec2{-4, -4} * size, top + Vec2{0, 3} * size,
                              top + Vec2{4, -4} * size, top + Vec2{7, 6} * size}),
                   p.metal, Ink(p.metal), kInk);
            c.Part(c.Circle(top, 6.5f * size), c.Radial(top + Vec2{-2, -2} * size, 8 * size, p.accent.Shade(0.7f), p.accent),
                   Ink(p.accent), kInk);
        } else {
            c.Part(c.Polygon({top + Vec2{0, -9} * size, top + Vec2{5, 0} * size, top + Vec2{0, 9} * size, top + Vec2{-5, 0} * size}),
                   c.Linear(top + Vec2{0, -9} * size, top + Vec2{0, 9} * size, p.accent.Shade(0.6f), p.accent.Shade(-0.1f)),
                   Ink(p.accent), kInk);
        }
        // Placed after both head shapes, so either kind of staff lights up on the flash frame.
        if (pose.flash) c.Glow(c.Circle(top, 9 * size), 22 * size, p.accent.WithAlpha(0.8f));
    } else if (weapon == "sceptre") {
        float len = 26 * size;
        c.Part(c.Line(along(-5 * size), along(len), 3.2f * size), p.accent, Ink(p.accent), kInk);
        Vec2 top = along(len + 4 * size);
        c.Part(c.Circle(top, 5 * size), c.Radial(top - Vec2{1.5f, 1.5f}, 6 * size, Color::Hex("#fff4c0"), p.accent), Ink(p.accent), kInk);
        c.Part(c.Star(top - u * 0.0f + Vec2{0, -7 * size}, 4 * size, 4, 0.4f), p.plume, Ink(p.plume), 1);
        if (pose.flash) c.Glow(c.Circle(top, 6 * size), 18 * size, p.accent.WithAlpha(0.7f));
    } else if (weapon == "fan") {
        Vec2 base = along(2 * size);
        // The fan opens 55 degrees to each side of the weapon's direction, 110 in all, sampled at
        // 11 points; subtracting 90 converts from Up's zero to that of the arc.
        auto pts = CirclePoints(base, 18 * size, 18 * size, angle - 90 - 55, angle - 90 + 55, 10);
        // Putting the grip first turns the open arc into a closed wedge and moves every arc point
        // up by one index.
        pts.insert(pts.begin(), base);
        c.Part(c.Polygon(pts), c.Radial(base, 18 * size, p.accent.Shade(-0.1f), p.accent.Shade(0.4f)), Ink(p.accent), kInk);
        // The + 1 skips the grip point at index 0. The ribs go to indices 2, 4, 6, 8 and 10, which
        // leaves the outer edges to the outline.
        for (int i = 1; i < 10; i += 2) c.Fill(c.Line(base, pts[static_cast<size_t>(i) + 1], 1.0f), Ink(p.accent).WithAlpha(0.6f));
    } else if (weapon == "book") {
        c.Part(c.Box(hand + Vec2{0, -4 * size}, 16 * size, 20 * size, 2, angle * 0.3f), p.weapon, Ink(p.weapon), kInk);
        // The pages sit 1.5 pixels right of the cover's centre, leaving about 4 pixels of cover
        // visible on the left as a spine and 1 on the right.
        c.Fill(c.Box(hand + Vec2{1.5f * size, -4 * size}, 11 * size, 16 * size, 1, angle * 0.3f), Color::Hex("#f4ecd8"));
        c.Fill(c.Star(hand + Vec2{1.5f * size, -4 * size}, 4 * size, 5, 0.45f), p.accent);
    }
}

// PoseFor tests the same bow and crossbow names for itself, so a new name has to be added in both
// places or the pose and the drawn weapon will disagree.
bool IsBow(const std::string& w) { return w == "shortbow" || w == "longbow"; }
bool IsCrossbow(const std::string& w) { return w == "crossbow" || w == "heavycrossbow"; }

// ---- figure parts ------------------------------------------------------------------------------

void DrawHeadgear(Canvas& c, const FigureDesc& d, const Palette& p, Vec2 head, float r, bool front) {
    // Called twice for each head: with front false before the head is painted, for parts that show
    // behind it, and with front true after the face and hair, for parts that cover them.
    const std::string& g = d.headgear;
    Color hc = p.head;
    if (!front) {
        if (g == "hood") c.Part(c.Circle(head + Vec2{0, 1}, r * 1.22f), hc.Shade(-0.15f), Ink(hc), kInk);
        if (g == "winged") {
            // Multiplying x by s mirrors one set of points to the left and right; the other side
            // loops in this code work the same way.
            for (float s : {-1.0f, 1.0f}) {
                Vec2 b = head + Vec2{s * r * 0.85f, -r * 0.45f};
                c.Part(c.Polygon({b, b + Vec2{s * 16, -20}, b + Vec2{s * 13, -12}, b + Vec2{s * 18, -10}, b + Vec2{s * 12, -4},
                                  b + Vec2{s * 15, 0}, b + Vec2{s * 4, 4}}),
                       Color::Hex("#f4f4f8"), Ink(p.metal), kInk);
            }
        }
        return;
    }
    // Shell of a helmet or cap, slightly larger than the head by grow. The closer the angles are
    // to 180 and 360, the lower its edge: 188 to 352 with grow 1 ends about 2.7 pixels above the
    // centre of an 18.5 head, just over the eyes.
    auto dome = [&](float from, float to, const Color& col, float grow) {
        auto pts = Dome(head, r + grow, from, to, 0, 0);
        c.Part(c.Polygon(pts), c.Linear(head + Vec2{-r, -r}, head + Vec2{r, 0}, col.Shade(0.3f), col.Shade(-0.15f)), Ink(col), kInk);
    };
    if (g == "band") {
        c.Part(c.Box(head + Vec2{0, -r * 0.45f}, r * 2.05f, 5, 2.5f), hc, Ink(hc), kInk);
        c.Part(c.Polygon({head + Vec2{r * 0.9f, -r * 0.5f}, head + Vec2{r * 1.45f, -r * 0.1f}, head + Vec2{r * 1.2f, r * 0.05f}}), hc,
               Ink(hc), 1.2f);
    } else if (g == "hood") {
        dome(190, 350, hc, 2);
    } else if (g == "cap") {
        dome(195, 345, hc, 1.5f);
        c.Part(c.Box(head + Vec2{0, -r * 0.38f}, r * 2.1f, 5, 2.5f), hc.Shade(-0.2f), Ink(hc), kInk);
    } else if (g == "kettle" || g == "plumed") {
        dome(188, 352, p.metal, 1);
        c.Part(c.Ellipse(head + Vec2{0, -r * 0.24f}, r * 1.45f, 4.5f), c.Linear(head + Vec2{0, -r * 0.3f}, head, p.metal.Shade(0.3f), p.metal.Shade(-0.2f)),
               Ink(p.metal), kInk);
        if (g == "plumed") {
            Vec2 t = head + Vec2{0, -r - 2};
            c.Part(c.Polygon({t + Vec2{-3, 0}, t + Vec2{-8, -10}, t + Vec2{-2, -18}, t + Vec2{10, -20}, t + Vec2{4, -12}, t + Vec2{3, 0}}),
                   c.Linear(t + Vec2{0, -20}, t, p.plume.Shade(0.25f), p.plume.Shade(-0.2f)), Ink(p.plume), kInk);
        }
    } else if (g == "sallet") {
        // The cheek plates come first so that the dome painted below covers their upper ends.
        for (float side : {-1.0f, 1.0f}) {
            Vec2 t = head + Vec2{side * r * 0.86f, -r * 0.3f};
            c.Part(c.Polygon({t + Vec2{-side * r * 0.1f, 0}, t + Vec2{side * r * 0.28f, 0}, t + Vec2{side * r * 0.22f, r * 0.8f},
                              t + Vec2{-side * r * 0.05f, r * 0.7f}}),
                   p.metal.Shade(-0.1f), Ink(p.metal), kInk);
        }
        dome(186, 354, p.metal, 1.5f);
        c.Fill(c.Line(head + Vec2{0, -r - 1}, head + Vec2{0, -r * 0.4f}, 2.5f), p.metal.Shade(0.4f));
        c.Part(c.Box(head + Vec2{0, -r * 0.3f}, r * 2.25f, 4, 2), p.trim, Ink(p.trim), 1.2f);
    } else if (g == "wizard") {
        Vec2 b = head + Vec2{0, -r * 0.45f};
        c.Part(c.Polygon({b + Vec2{-r * 0.95f, 0}, b + Vec2{-r * 0.3f, -r * 1.3f}, b + Vec2{r * 0.6f, -r * 2.1f},
                          b + Vec2{r * 0.45f, -r * 1.2f}, b + Vec2{r * 0.95f, 0}}),
               c.Linear(b + Vec2{-r, 0}, b + Vec2{r, 0}, hc.Shade(0.2f), hc.Shade(-0.25f)), Ink(hc), kInk);
        // Painted after the cone to hide its flat base; the band and the star then go on top of
        // both.
        c.Part(c.Ellipse(b, r * 1.5f, 4.5f), hc.Shade(-0.1f), Ink(hc), kInk);
        c.Fill(c.Box(b + Vec2{0, -3.5f}, r * 1.6f, 3, 1), p.trim);
        c.Part(c.Star(b + Vec2{r * 0.05f, -r * 0.85f}, 4.5f, 5, 0.45f), p.accent, Ink(p.accent), 1);
    } else if (g == "great") {
        c.Part(c.Box(head + Vec2{0, -1}, r * 2.05f, r * 2.1f, r * 0.55f), c.Linear(head + Vec2{-r, 0}, head + Vec2{r, 0}, p.metal.Shade(0.35f), p.metal.Shade(-0.25f)),
               Ink(p.metal), kInk);
        c.Fill(c.Box(head + Vec2{0, -r * 0.05f}, r * 1.5f, 3.5f, 1.5f), Color::Hex("#1a1a22"));
        c.Fill(c.Box(head + Vec2{0, r * 0.35f}, 3, r * 0.7f, 1.5f), Color::Hex("#1a1a22"));
        c.Fill(c.Line(head + Vec2{-r * 0.7f, -r * 0.6f}, head + Vec2{-r * 0.3f, -r * 0.85f}, 2), Color{1, 1, 1, 0.6f});
        Vec2 t = head + Vec2{0, -r - 1};
        c.Part(c.Polygon({t + Vec2{-3, 2}, t + Vec2{-6, -9}, t + Vec2{0, -20}, t + Vec2{12, -22}, t + Vec2{5, -10}, t + Vec2{3, 2}}),
               c.Linear(t + Vec2{0, -20}, t, p.plume.Shade(0.25f), p.plume.Shade(-0.2f)), Ink(p.plume), kInk);
    } else if (g == "winged") {
        // Only the shell, band and jewel belong here, since the side wings were already drawn in
        // the pass behind the head.
        dome(188, 352, p.metal, 1.5f);
        c.Part(c.Box(head + Vec2{0, -r * 0.3f}, r * 2.25f, 4.5f, 2), p.trim, Ink(p.trim), 1.2f);
        c.Part(c.Circle(head + Vec2{0, -r * 0.3f}, 3.2f), p.plume, Ink(p.plume), 1);
    } else if (g == "crown") {
        Vec2 b = head + Vec2{0, -r * 0.62f};
        float w = r * 0.95f;
        c.Part(c.Polygon({b + Vec2{-w, 2}, b + Vec2{-w, -10}, b + Vec2{-w * 0.5f, -4}, b + Vec2{0, -13}, b + Vec2{w * 0.5f, -4},
                          b + Vec2{w, -10}, b + Vec2{w, 2}}),
               c.Linear(b + Vec2{0, -13}, b, Color::Hex("#fff0a0"), Color::Hex("#d09a20")), Color::Hex("#6a4a10"), kInk);
        c.Fill(c.Circle(b + Vec2{0, -3}, 2.2f), Color::Hex("#e03040"));
    } else if (g == "horns") {
        for (float s : {-1.0f, 1.0f}) {
            Vec2 b = head + Vec2{s * r * 0.6f, -r * 0.7f};
            c.Part(c.Polygon({b + Vec2{-s * 4, 2}, b + Vec2{s * 8, -6}, b + Vec2{s * 12, -18}, b + Vec2{s * 4, -8}, b + Vec2{s * 2, 3}}),
                   Color::Hex("#f0e6d0"), Ink(p.metal), kInk);
        }
        dome(185, 355, hc, 1);
    }
    // The crown flag is separate from the headgear name and is ignored when the headgear is itself
    // a crown. On a wizard hat the crown is raised by a further 1.1 r, about 20 pixels, so it
    // rings the cone instead of sitting at the brim.
    if (d.crown && g != "crown") {
        Vec2 b = head + Vec2{0, -r - (g == "great" || g == "plumed" ? 2.0f : 1.0f) - (g == "wizard" ? r * 1.1f : 0.0f)};
        float w = r * 0.6f;
        c.Glow(c.Circle(b + Vec2{0, -4}, 5), 10, Color::Hex("#ffe060").WithAlpha(0.6f));
        c.Part(c.Polygon({b + Vec2{-w, 2}, b + Vec2{-w, -8}, b + Vec2{-w * 0.5f, -3}, b + Vec2{0, -11}, b + Vec2{w * 0.5f, -3},
                          b + Vec2{w, -8}, b + Vec2{w, 2}}),
               c.Linear(b + Vec2{0, -11}, b, Color::Hex("#fff4b0"), Color::Hex("#e0a020")), Color::Hex("#6a4a10"), kInk);
        c.Fill(c.Circle(b + Vec2{0, -2}, 1.8f), Color::Hex("#40b0ff"));
    }
}

bool FaceHidden(const FigureDesc& d) { return d.headgear == "great"; }

// Must run before the head circle, which then hides the middle of the hair and leaves just the
// parts reaching past its edge.
void DrawHairBack(Canvas& c, const FigureDesc& d, const Palette& p, Vec2 head, float r) {
    if (d.hairStyle == "long") c.Part(c.Box(head + Vec2{0, r * 0.45f}, r * 2.1f, r * 1.9f, r * 0.9f), p.hair.Shade(-0.1f), Ink(p.hair), kInk);
    if (d.hairStyle == "bun") c.Part(c.Circle(head + Vec2{0, -r * 1.05f}, r * 0.42f), p.hair, Ink(p.hair), kInk);
}

void DrawHairFront(Canvas& c, const FigureDesc& d, const Palette& p, Vec2 head, float r) {
    const std::string& s = d.hairStyle;
    if (s == "bald" || s == "hood") return;
    // These shells would hide a full head of hair, so a short fringe is enough. Long hair still
    // takes the full route because its side locks hang below the helmet, and the front headgear
    // pass then covers the top.
    bool covered = d.headgear == "cap" || d.headgear == "kettle" || d.headgear == "plumed" || d.headgear == "sallet" ||
                   d.headgear == "winged" || d.headgear == "hood";
    if (covered && s != "long") {
        // Only a fringe shows under a helmet.
        c.Part(c.Polygon(Dome(head, r + 0.5f, 200, 340, 4, 4)), p.hair, Ink(p.hair), kInk);
        return;
    }
    // The hairline stays above the eyes; side locks frame the face.
    int spikes = s == "spiky" ? 5 : 3;
    float fringe = r * (s == "spiky" ? 0.16f : 0.12f);
    Paint hairPaint = c.Linear(head + Vec2{0, -r}, head + Vec2{0, 0}, p.hair.Shade(0.2f), p.hair.Shade(-0.1f));
    // The locks start 0.45 r above the head's centre. Long ones reach 0.6 r below it, beside the
    // mouth, and others stop level with it.
    float lock = s == "long" ? r * 0.95f : r * 0.35f;
    for (float side : {-1.0f, 1.0f}) {
        Vec2 t = head + Vec2{side * r * 0.78f, -r * 0.45f};
        c.Part(c.Polygon({t + Vec2{-side * r * 0.12f, 0}, t + Vec2{side * r * 0.3f, -r * 0.1f}, t + Vec2{side * r * 0.3f, lock},
                          t + Vec2{side * r * 0.05f, lock + r * 0.1f}}),
               hairPaint, Ink(p.hair), kInk);
    }
    // The spikes hang from the straight edge between the arc's ends. Hair is painted after the
    // face, so a larger fringe or angles nearer to horizontal would start to cover the eyes.
    auto pts = Dome(head, r + 1.2f, 192, 348, fringe, spikes);
    c.Part(c.Polygon(pts), hairPaint, Ink(p.hair), kInk);
    Gloss(c, head + Vec2{-r * 0.35f, -r * 0.75f}, r * 0.35f, r * 0.15f, 0.35f);
}

void DrawFace(Canvas& c, const FigureDesc& d, const Palette& p, Vec2 head, float r) {
    const std::string& f = d.face;
    Color dark{0.1f, 0.07f, 0.08f, 1};
    // A skull is complete in itself: the early return skips the brows, blush, mouth, tusks and
    // beard.
    if (f == "skull") {
        for (float s : {-1.0f, 1.0f}) {
            c.Fill(c.Ellipse(head + Vec2{s * r * 0.36f, r * 0.02f}, r * 0.24f, r * 0.28f), dark);
            c.Fill(c.Circle(head + Vec2{s * r * 0.36f, r * 0.05f}, r * 0.09f), p.eyes);
        }
        c.Fill(c.Polygon({head + Vec2{0, r * 0.3f}, head + Vec2{-2.5f, r * 0.5f}, head + Vec2{2.5f, r * 0.5f}}), dark);
        for (int i = -2; i <= 2; ++i) c.Fill(c.Box(head + Vec2{i * 3.2f, r * 0.72f}, 2.2f, 4, 0.8f), dark.WithAlpha(0.8f));
        return;
    }
    float ey = r * 0.08f;
    if (f == "cyclops") {
        c.Fill(c.Ellipse(head + Vec2{0, ey - 1}, r * 0.34f, r * 0.3f), Color::Hex("#fffaf0"));
        c.Fill(c.Circle(head + Vec2{0, ey}, r * 0.17f), p.eyes);
        c.Fill(c.Circle(head + Vec2{-1.5f, ey - 2}, r * 0.06f), Color{1, 1, 1, 0.9f});
    } else {
        for (float s : {-1.0f, 1.0f}) {
            Vec2 e = head + Vec2{s * r * 0.36f, ey};
            c.Fill(c.Ellipse(e, r * 0.13f, r * 0.19f), p.eyes);
            c.Fill(c.Circle(e + Vec2{r * 0.04f, -r * 0.07f}, r * 0.055f), Color{1, 1, 1, 0.95f});
        }
    }
    if (f == "fierce") {
        for (float s : {-1.0f, 1.0f}) {
            // The outer end is higher than the inner one, 0.3 r against 0.16 r above the eye line,
            // so the brows slope down towards the nose.
            c.Fill(c.Line(head + Vec2{s * r * 0.58f, ey - r * 0.3f}, head + Vec2{s * r * 0.14f, ey - r * 0.16f}, 2.6f), dark);
        }
    }
    if (f != "skull" && d.body != "bones") {
        Color blush{0.95f, 0.45f, 0.45f, 0.28f};
        c.Fill(c.Ellipse(head + Vec2{-r * 0.58f, r * 0.38f}, r * 0.16f, r * 0.09f), blush, 1.5f);
        c.Fill(c.Ellipse(head + Vec2{r * 0.58f, r * 0.38f}, r * 0.16f, r * 0.09f), blush, 1.5f);
    }
    // Mouth: a small smile, a grim line for fierce faces.
    Vec2 m = head + Vec2{0, r * 0.52f};
    if (f == "fierce" || d.tusks) {
        c.Fill(c.Line(m + Vec2{-r * 0.22f, 0}, m + Vec2{r * 0.22f, 0}, 1.8f), dark);
    } else {
        // Going from 30 to 150 degrees passes through 90, the lowest point, so the curve sags in
        // the middle. Its centre is raised by its own vertical radius, which puts the bottom of
        // the smile exactly at m.
        auto smile = CirclePoints(m + Vec2{0, -r * 0.16f}, r * 0.18f, r * 0.16f, 30, 150, 6);
        // Drawn as separate strokes because the mouth is an open curve, whereas a polygon would be
        // closed and filled.
        for (size_t i = 0; i + 1 < smile.size(); ++i) c.Fill(c.Line(smile[i], smile[i + 1], 1.5f), dark);
    }
    if (d.tusks) {
        for (float s : {-1.0f, 1.0f}) {
            Vec2 b = m + Vec2{s * r * 0.2f, 0.5f};
            c.Part(c.Polygon({b + Vec2{-2, 0}, b + Vec2{s * 1.0f, -6}, b + Vec2{2, 0}}), Color::Hex("#fff8e0"), dark, 1);
        }
    }
    if (f == "beard") {
        auto pts = CirclePoints(head + Vec2{0, r * 0.35f}, r * 0.78f, r * 0.75f, 5, 175, 10);
        // The arc has run from right to left under the chin, so the upper edge must be added from
        // left to right. Swapping these two points would make the outline cross itself.
        pts.push_back(head + Vec2{-r * 0.3f, r * 0.62f});
        pts.push_back(head + Vec2{r * 0.3f, r * 0.62f});
        c.Part(c.Polygon(pts), p.hair, Ink(p.hair), kInk);
        c.Fill(c.Line(m + Vec2{-r * 0.18f, -1}, m + Vec2{r * 0.18f, -1}, 1.6f), dark);
    } else if (f == "moustache") {
        for (float s : {-1.0f, 1.0f}) c.Part(c.Ellipse(m + Vec2{s * r * 0.2f, -r * 0.1f}, r * 0.22f, r * 0.09f, s * 15), p.hair, Ink(p.hair), 1);
    }
}

// Any value except "none" and "pointy" gives round ears. They are painted before the head, which
// hides their inner part.
void DrawEars(Canvas& c, const FigureDesc& d, const Palette& p, Vec2 head, float r) {
    if (d.ears == "none") return;
    for (float s : {-1.0f, 1.0f}) {
        if (d.ears == "pointy") {
            Vec2 b = head + Vec2{s * r * 0.85f, r * 0.05f};
            c.Part(c.Polygon({b + Vec2{0, -5}, b + Vec2{s * 16, -11}, b + Vec2{0, 6}}), p.skin, Ink(p.skin), kInk);
            c.Fill(c.Polygon({b + Vec2{s * 2, -2}, b + Vec2{s * 11, -8}, b + Vec2{s * 2, 3}}), p.skin.Shade(-0.2f));
        } else {
            c.Part(c.Circle(head + Vec2{s * r * 0.95f, r * 0.12f}, r * 0.2f), p.skin, Ink(p.skin), kInk);
        }
    }
}

// Horns growing from the head itself, independent of the headgear of the same name. An empty
// string means none, "big" enlarges them 1.6 times and any other value gives the normal size.
// DrawFlyer reuses this with its own smaller head radius.
void DrawHorns(Canvas& c, const FigureDesc& d, const Palette& p, Vec2 head, float r) {
    if (d.horns.empty()) return;
    float k = d.horns == "big" ? 1.6f : 1.0f;
    Color horn = Color::Hex("#efe4c8");
    (void)p;
    for (float s : {-1.0f, 1.0f}) {
        Vec2 b = head + Vec2{s * r * 0.55f, -r * 0.72f};
        c.Part(c.Polygon({b + Vec2{-s * 4, 2}, b + Vec2{s * 6 * k, -5 * k}, b + Vec2{s * 9 * k, -15 * k}, b + Vec2{s * 2 * k, -7 * k},
                          b + Vec2{s * 4, 3}}),
               c.Linear(b, b + Vec2{s * 9 * k, -15 * k}, horn.Shade(-0.25f), horn), Ink(horn), kInk);
    }
}

// Works in fixed heights, from -52 at the shoulders to -20 at the hips, and knows nothing of the
// pose. The caller has to shift the canvas by the bob; only the width follows bulk.
void DrawTorso(Canvas& c, const FigureDesc& d, const Palette& p, float bulk) {
    float w = 30 * bulk, top = -52, bottom = -20;
    Vec2 mid{0, (top + bottom) / 2};
    const std::string& b = d.body;
    if (b == "robe") {
        // The skirt widens to 0.68 w and ends 5 pixels above the ground, which is why DrawFigure
        // can leave out the legs under a robe.
        c.Part(c.Polygon({{-w * 0.5f, top + 4}, {w * 0.5f, top + 4}, {w * 0.68f, -5}, {-w * 0.68f, -5}}),
               c.Linear({-w, 0}, {w, 0}, p.tunic.Shade(0.15f), p.tunic.Shade(-0.2f)), Ink(p.tunic), kInk);
        c.Part(c.Box({0, -28}, 7, 44, 2), p.trim, Ink(p.trim), 1.2f);
        c.Part(c.Box({0, -34}, w * 0.9f, 5, 2), p.trim.Shade(-0.15f), Ink(p.trim), 1.2f);
        c.Part(c.Box({0, top + 5}, w * 0.95f, 8, 4), p.tunic.Shade(-0.1f), Ink(p.tunic), kInk);
    } else if (b == "bones") {
        Color bone = p.skin;
        // A wider dark line under a narrower light one leaves a 0.8 pixel outline on each side of
        // the spine.
        c.Fill(c.Line({0, top + 2}, {0, bottom}, 4), Ink(bone));
        c.Fill(c.Line({0, top + 2}, {0, bottom}, 2.4f), bone);
        for (int i = 0; i < 3; ++i) {
            float y = top + 8 + i * 7.0f;
            // Each rib is the lower part of an ellipse, 7 pixels below the previous one and 1.5
            // narrower on each side, so the cage tapers towards the waist.
            auto rib = CirclePoints({0, y - 6}, w * 0.42f - i * 1.5f, 8, 20, 160, 8);
            for (size_t k = 0; k + 1 < rib.size(); ++k) c.Part(c.Line(rib[k], rib[k + 1], 2.6f), bone, Ink(bone), 1);
        }
        c.Part(c.Ellipse({0, bottom + 1}, w * 0.3f, 4), bone, Ink(bone), 1.2f);
        c.Part(c.Box({0, bottom + 5}, w * 0.8f, 9, 3), p.tunic, Ink(p.tunic), kInk);  // loincloth
    } else {
        // Every body other than a robe or bones comes through here. Armour changes the chest
        // colour and adds shoulder plates, rags alter the hem, and an unknown name gets the plain
        // tunic.
        bool armour = b == "armour";
        Color main = armour ? p.metal : p.tunic;
        // Skirt under the chest piece.
        std::vector<Vec2> skirt{{-w * 0.48f, -32}, {w * 0.48f, -32}, {w * 0.56f, -15}, {-w * 0.56f, -15}};
        if (b == "rags") skirt = {{-w * 0.48f, -32}, {w * 0.48f, -32}, {w * 0.58f, -14}, {w * 0.3f, -18}, {w * 0.1f, -13},
                                  {-w * 0.15f, -18}, {-w * 0.35f, -13}, {-w * 0.58f, -17}};
        c.Part(c.Polygon(skirt), c.Linear({0, -32}, {0, -14}, p.tunic.Shade(-0.05f), p.tunic.Shade(-0.3f)), Ink(p.tunic), kInk);
        c.Part(c.Box(mid + Vec2{0, -3}, w, 28, 10 * bulk), c.Linear({-w * 0.5f, top}, {w * 0.5f, bottom}, main.Shade(0.25f), main.Shade(-0.2f)),
               Ink(main), kInk);
        if (armour) {
            c.Fill(c.Line({0, top + 6}, {0, bottom - 8}, 1.5f), main.Shade(-0.35f));
            Gloss(c, {-w * 0.22f, top + 9}, w * 0.16f, 4, 0.45f);
            for (float s : {-1.0f, 1.0f}) c.Part(c.Circle({s * w * 0.46f, top + 5}, 6.5f * bulk), c.Linear({0, top}, {0, top + 10}, p.metal.Shade(0.35f), p.metal.Shade(-0.2f)), Ink(p.metal), kInk);
        } else {
            // Collar and hem in the trim colour.
            c.Part(c.Polygon({{-7, top + 2}, {7, top + 2}, {0, top + 10}}), p.trim, Ink(p.trim), 1.2f);
            c.Fill(c.Box({0, -19}, w * 1.1f, 3.5f, 1.5f), p.trim);
        }
        c.Part(c.Box({0, -31}, w * 1.0f, 5, 2), Color::Hex("#4a3020"), Color::Hex("#20140c"), 1.2f);
        c.Part(c.Box({0, -31}, 6, 6, 1.5f), Color::Hex("#e8c050"), Color::Hex("#6a4a10"), 1);
    }
    // Rank chevrons on the chest.
    for (int i = 0; i < d.stripes; ++i) {
        // The first chevron sits around y = -40 and each further one 5 pixels lower, so a third,
        // at -30, already lies over the belt. A count of zero draws none.
        float y = top + 12 + i * 5.0f;
        Color s = p.trim;
        c.Part(c.Polygon({{-7, y - 3}, {0, y + 1}, {7, y - 3}, {7, y}, {0, y + 4}, {-7, y}}), s, Ink(s), 1);
    }
}

// Draws the sleeve or bone and reports the hand's position through handOut without painting the
// hand. The caller can then put the weapon in between, so that the fingers close over the grip.
void DrawArm(Canvas& c, const FigureDesc& d, const Palette& p, Vec2 shoulder, float angle, float side, float bulk, Vec2* handOut) {
    Vec2 dir = Dir(angle, side);
    float len = 16;
    Vec2 hand = shoulder + dir * len;
    bool bones = d.body == "bones";
    Color sleeve = d.body == "armour" ? p.metal : (d.body == "robe" ? p.tunic : p.tunic.Shade(-0.05f));
    if (bones) {
        c.Part(c.Line(shoulder, hand, 3), p.skin, Ink(p.skin), kInk);
    } else {
        // The sleeve stops at 0.7 of the 16 pixel arm, about 11 pixels out, where the edge of the
        // hand circle begins.
        c.Part(c.Line(shoulder, shoulder + dir * (len * 0.7f), 9 * bulk), sleeve, Ink(sleeve), kInk);
    }
    *handOut = hand;
}

void DrawHand(Canvas& c, const Palette& p, Vec2 hand, float bulk) { c.Part(c.Circle(hand, 4.6f * bulk), p.skin, Ink(p.skin), kInk); }

}  // namespace

// Closed outline of a curved strip, used for bows and sword trails. The thickness is split evenly
// about the radius: 26 with a thickness of 4.2 gives edges at 28.1 and 23.9. The result holds 2 *
// (steps + 1) points.
std::vector<Vec2> ArcBand(Vec2 centre, float radius, float thickness, float fromDeg, float toDeg, int steps) {
    auto outer = CirclePoints(centre, radius + thickness * 0.5f, radius + thickness * 0.5f, fromDeg, toDeg, steps);
    auto inner = CirclePoints(centre, radius - thickness * 0.5f, radius - thickness * 0.5f, fromDeg, toDeg, steps);
    // The inner edge is added in reverse so the outline goes out along one side and back along the
    // other; in forward order the polygon would cross itself.
    outer.insert(outer.end(), inner.rbegin(), inner.rend());
    return outer;
}

std::string_view ClipName(Clip clip) {
    switch (clip) {
        case Clip::Idle: return "idle";
        case Clip::Walk: return "walk";
        case Clip::Attack: return "attack";
        case Clip::Die: return "die";
    }
    // Reached only for a value outside the enum. Leaving out a default case lets compilers warn
    // when a new clip is not handled above.
    return "idle";
}

// These counts must match the tables in PoseFor: four swing values for walking and three entries
// for each attack and death table.
int ClipFrames(Clip clip) {
    switch (clip) {
        case Clip::Idle: return 2;
        case Clip::Walk: return 4;
        case Clip::Attack: return 3;
        case Clip::Die: return 3;
    }
    return 1;
}

// Builds the pose in two stages: the weapon sets the resting arms, then the clip replaces or
// adjusts them. Table lookups wrap with %, but tests such as frame == 1 and the death squash use
// the raw number, so frame should stay between 0 and ClipFrames(clip) - 1. A negative frame would
// index before the tables.
Pose PoseFor(Clip clip, int frame, std::string_view weapon) {
    Pose p;
    bool bow = weapon == "shortbow" || weapon == "longbow";
    bool crossbow = weapon == "crossbow" || weapon == "heavycrossbow";
    bool polearm = weapon == "staff" || weapon == "orbstaff" || weapon == "spear";
    // Resting arms per weapon: bows held out to the side, crossbows in front, polearms upright.
    if (bow) p.armL = 62, p.armR = 22;
    // Negative angles bring both arms inward. At bulk 1 the hands move from 13 pixels off centre
    // to about 5.5, close enough for both to hold the stock.
    if (crossbow) p.armL = -28, p.armR = -28;
    if (polearm) p.armR = 30, p.weaponAngle = 0;
    if (weapon == "sword" || weapon == "axe" || weapon == "club" || weapon == "sceptre") p.armR = 28, p.weaponAngle = 20;
    if (weapon == "fan") p.armR = 45, p.weaponAngle = 10;
    if (weapon == "book") p.armL = -20;
    switch (clip) {
        case Clip::Idle:
            p.bob = frame == 1 ? 1.2f : 0;
            p.flap = frame == 1 ? 1.0f : -0.4f;
            // Walking does not set this, so the arrow then keeps whatever Pose starts with.
            p.arrow = bow || crossbow;
            break;
        case Clip::Walk: {
            static const float swing[4] = {1, 0, -1, 0};
            // One stride: a leg forward, legs together, the other leg forward, legs together. The
            // body rises by 1.5 on the two together frames and sinks by 0.5 on the spread ones.
            p.legSwing = swing[frame % 4];
            p.bob = (frame % 2 == 1) ? -1.5f : 0.5f;
            // Added to the resting angle rather than replacing it, so the weapon's stance survives
            // the walk: a bow arm at 62 swings between 48 and 76. The right arm gets the opposite
            // sign.
            p.armL += swing[frame % 4] * 14;
            p.armR -= swing[frame % 4] * 14;
            p.flap = swing[frame % 4];
            // Of the body plans here only DrawBlob reads squash; the others show the step through
            // legSwing, bob and flap.
            p.squash = (frame % 2 == 1) ? 1.06f : 0.94f;
            break;
        }
        case Clip::Attack:
            if (bow) {
                // Draw, hold at full pull, release. The arrow disappears on the third frame, when
                // the string is back at rest and the right arm has dropped from 78 to 35.
                static const float pull[3] = {0.6f, 1.0f, 0.0f};
                p.pull = pull[frame % 3];
                p.arrow = frame < 2;
                p.armR = frame == 2 ? 35 : 78;
                p.lean = frame == 1 ? 4 : 0;
            } else if (crossbow) {
                // The string stays spanned for two frames, then the shot is shown by the released
                // string, a backward lean of 5 and a small rise.
                p.pull = frame == 2 ? 0.0f : 1.0f;
                p.arrow = frame < 2;
                p.lean = frame == 2 ? -5 : 0;
                p.bob = frame == 2 ? -1 : 0;
            } else if (polearm || weapon == "sceptre" || weapon == "fan" || weapon == "book") {
                // The arm lifts to its highest on the middle frame, where the flash also lights
                // the staff or sceptre. A book is held in the left hand, so for it this is the
                // free arm making the gesture.
                static const float arm[3] = {70, 120, 45};
                static const float ang[3] = {-15, 20, 10};
                p.armR = arm[frame % 3];
                p.weaponAngle = ang[frame % 3];
                p.flash = frame == 1;
                p.lean = frame == 1 ? 5 : 0;
            } else {
                // Wind-up, strike and follow-through for swung weapons, and also for any name not
                // matched above, including "none". The weapon turns from -40 through 80 to 130
                // while the arm comes down.
                static const float arm[3] = {140, 60, 20};
                static const float ang[3] = {-40, 80, 130};
                p.armR = arm[frame % 3];
                p.weaponAngle = ang[frame % 3];
                p.flash = frame == 1;
                p.lean = frame == 0 ? -6 : (frame == 1 ? 8 : 3);
            }
            p.squash = frame == 1 ? 0.95f : 1.0f;
            p.flap = frame == 1 ? 1.0f : -1.0f;
            break;
        case Clip::Die: {
            static const float tilt[3] = {-15, -50, -85};
            static const float alpha[3] = {1.0f, 0.85f, 0.55f};
            // The body tips further on each frame until it lies almost flat at 85 degrees. The
            // plans use this differently: DrawBlob flattens instead of turning, and DrawFlyer also
            // sinks.
            p.tilt = tilt[frame % 3];
            p.alpha = alpha[frame % 3];
            p.armL = 70, p.armR = 90;
            p.squash = 1.0f - 0.2f * static_cast<float>(frame);
            break;
        }
    }
    return p;
}

// Draws the humanoid plan. The outer transform scales and tips the whole figure, and an inner one
// leans everything above the legs, so the order of the Push, Rotate and Pop calls decides which
// parts move together.
void DrawFigure(Canvas& c, const FigureDesc& d, const Pose& pose) {
    Palette p(d);
    float bulk = d.bulk;
    float ink = kInk;
    (void)ink;
    c.Push();
    c.Scale(d.scale);
    // Drawn before the rotation so the shadow stays flat on the ground while a dying body tips
    // over.
    c.Shadow(c.Ellipse({0, 0}, 20 * bulk, 5.5f), 6, {0, 0}, Color{0, 0, 0, 0.35f * pose.alpha});
    c.Rotate(pose.tilt);
    if (p.glow.a > 0) c.Glow(c.Circle({0, -48}, 30), 34, p.glow.WithAlpha(p.glow.a * 0.55f * pose.alpha));

    // The bob moves the hips, head, shoulders and wings but not the feet, so the figure bends at
    // the legs instead of sliding. A positive value lowers the body.
    float lift = pose.bob;
    Vec2 hip{0, -22 + lift};
    Vec2 head{0, -70 + lift};
    float r = 18.5f;
    Vec2 shoulderL{-13 * bulk, -48 + lift}, shoulderR{13 * bulk, -48 + lift};

    // Wings and cape go behind everything.
    if (p.wings.a > 0) {
        for (float s : {-1.0f, 1.0f}) {
            Vec2 b = Vec2{s * 8, -46 + lift};
            // The flap is subtracted from y, so a positive value raises the wing; the outer tip
            // moves 1.5 times as far as the inner edge, giving a bending stroke.
            float f = pose.flap * 8;
            c.Part(c.Polygon({b, b + Vec2{s * 24, -22 - f}, b + Vec2{s * 40, -18 - f * 1.5f}, b + Vec2{s * 34, -6 - f},
                              b + Vec2{s * 30, 2 - f * 0.5f}, b + Vec2{s * 20, -2}, b + Vec2{s * 14, 8}}),
                   c.Linear(b, b + Vec2{s * 40, -20}, p.wings.Shade(-0.2f), p.wings.Shade(0.2f)), Ink(p.wings), kInk);
        }
    }
    if (p.cape.a > 0) {
        // Sway is applied to the hem alone, so the cape stays fastened at the shoulders.
        float sway = pose.legSwing * 3 + pose.lean * 0.3f;
        c.Part(c.Polygon({{-14 * bulk, -52 + lift}, {14 * bulk, -52 + lift}, {22 * bulk + sway, -6}, {-22 * bulk + sway, -6}}),
               c.Linear({0, -52}, {0, -6}, p.cape.Shade(0.1f), p.cape.Shade(-0.35f)), Ink(p.cape), kInk);
    }

    // Legs: feet move forward/back by the swing; forward reads as lower on screen.
    bool robe = d.body == "robe";
    for (float s : {-1.0f, 1.0f}) {
        // The sign of s makes the feet move against each other. With a swing of 1 the left foot is
        // at y = -4 and the right at 2.
        float sw = pose.legSwing * s;
        Vec2 foot{s * 8 * bulk, -1 + sw * 3};
        Vec2 top = hip + Vec2{s * 7 * bulk, 0};
        // Under a robe just the boots are drawn, as the hem covers the legs.
        if (!robe) {
            if (d.body == "bones") {
                c.Part(c.Line(top, foot + Vec2{0, -4}, 3), p.skin, Ink(p.skin), kInk);
            } else {
                c.Part(c.Line(top, foot + Vec2{0, -5}, 10 * bulk), c.Linear(top, foot, p.pants, p.pants.Shade(-0.25f)), Ink(p.pants), kInk);
            }
        }
        c.Part(c.Box(foot + Vec2{s * 1.5f, -3}, 13 * bulk, 8, 3.5f), c.Linear(foot + Vec2{0, -7}, foot, p.boots.Shade(0.2f), p.boots.Shade(-0.2f)),
               Ink(p.boots), kInk);
    }

    c.Push();
    // Shifting to the hip, rotating and shifting back makes the hip the pivot. A plain rotation
    // would turn about the ground point and pull the torso away from the legs, which are already
    // painted.
    c.Translate(hip.x, hip.y);
    c.Rotate(pose.lean);
    c.Translate(-hip.x, -hip.y);
    c.Push();
    // DrawTorso uses fixed heights, so the bob is added here. The head and shoulder positions
    // include it already and must stay outside this inner transform.
    c.Translate(0, lift);
    DrawTorso(c, d, p, bulk);
    c.Pop();

    // The left arm holds a bow or a shield or a book; the right arm the main weapon.
    Vec2 handL, handR;
    bool bow = IsBow(d.weapon), crossbow = IsCrossbow(d.weapon);
    // The order is sleeve, weapon, hand, then shield: the hand closes over the grip and the shield
    // hides the hand behind it.
    DrawArm(c, d, p, shoulderL, pose.armL, -1, bulk, &handL);
    if (bow) DrawBow(c, p, handL, 1.0f, pose, d.weapon == "longbow");
    if (d.weapon == "book") DrawHeld(c, p, d.weapon, handL, 0, 1.0f, pose);
    DrawHand(c, p, handL, bulk);
    if (d.shield) {
        Vec2 s = handL + Vec2{-2, -4};
        c.Part(c.Polygon({s + Vec2{-10, -12}, s + Vec2{10, -12}, s + Vec2{10, 2}, s + Vec2{0, 14}, s + Vec2{-10, 2}}),
               c.Linear(s + Vec2{-10, 0}, s + Vec2{10, 0}, p.shield.Shade(0.2f), p.shield.Shade(-0.25f)), Ink(p.shield), kInk);
        c.Stroke(c.Polygon({s + Vec2{-7, -9}, s + Vec2{7, -9}, s + Vec2{7, 1}, s + Vec2{0, 10}, s + Vec2{-7, 1}}), 1.6f, p.metal);
        c.Fill(c.Circle(s + Vec2{0, -2}, 3), p.metal);
    }
    // Head after the left arm so a raised bow arm does not cover the face.
    c.Push();
    c.Translate(0, 0);
    // The head is built in layers: rear headgear, rear hair and ears, then the skull circle that
    // covers their inner parts, then the face, horns, front hair and front headgear. Moving a call
    // changes what hides what.
    DrawHeadgear(c, d, p, head, r, false);
    DrawHairBack(c, d, p, head, r);
    DrawEars(c, d, p, head, r);
    Color skin = p.skin;
    c.Part(c.Circle(head, r), c.Radial(head + Vec2{-r * 0.35f, -r * 0.4f}, r * 1.6f, skin.Shade(0.18f), skin.Shade(-0.12f)), Ink(skin), kInk);
    if (!FaceHidden(d)) DrawFace(c, d, p, head, r);
    DrawHorns(c, d, p, head, r);
    DrawHairFront(c, d, p, head, r);
    DrawHeadgear(c, d, p, head, r, true);
    c.Pop();

    // The right arm follows the head, so a raised weapon arm passes in front of the face.
    DrawArm(c, d, p, shoulderR, pose.armR, 1, bulk, &handR);
    if (crossbow) {
        // The crossbow is placed from the midpoint of both hands, so it can only be drawn once
        // both arm positions are known.
        Vec2 mid = (handL + handR) * 0.5f;
        DrawCrossbow(c, p, mid + Vec2{0, 13}, 1.0f, pose, d.weapon == "heavycrossbow");
        // The left hand was painted before the stock and is now covered, so it is painted again to
        // appear gripping it.
        DrawHand(c, p, handL, bulk);
    } else if (!bow && d.weapon != "book" && d.weapon != "none") {
        DrawHeld(c, p, d.weapon, handR, pose.weaponAngle, 1.0f, pose);
    }
    DrawHand(c, p, handR, bulk);
    c.Pop();
    c.Pop();
}

// A jelly body without limbs. It shows the pose through its height, mouth and fading, and ignores
// lean, leg swing and the weapon.
void DrawBlob(Canvas& c, const FigureDesc& d, const Pose& pose) {
    Palette p(d);
    c.Push();
    c.Scale(d.scale);
    c.Shadow(c.Ellipse({0, 0}, 26, 6), 6, {0, 0}, Color{0, 0, 0, 0.35f * pose.alpha});
    // A tilt flattens the blob instead of turning it. On the last death frame the squash of 0.6 is
    // multiplied by 1 - 85 / 170 = 0.5, giving 0.3.
    float sq = pose.squash * (pose.tilt != 0 ? 1.0f + pose.tilt / 170.0f : 1.0f);
    // Width grows as height shrinks so the volume seems to stay the same: at 0.3 the half width
    // goes from 30 to about 55. The lower limit also keeps the square root and the division away
    // from zero.
    float h = 26 * sq, w = 30 / std::sqrt(std::max(sq, 0.3f));
    Vec2 ctr{0, -h};
    Color body = p.skin.WithAlpha(p.skin.a * pose.alpha);
    c.Part(c.Polygon({{-w, 0}, {-w * 1.02f, -h * 0.9f}, {-w * 0.6f, -h * 1.8f}, {0, -h * 2.05f}, {w * 0.6f, -h * 1.8f}, {w * 1.02f, -h * 0.9f}, {w, 0}}),
           c.Radial(ctr + Vec2{-w * 0.3f, -h * 0.6f}, w * 1.8f, body.Shade(0.35f), body.Shade(-0.2f)), Ink(body), kInk);
    c.Fill(c.Ellipse(ctr + Vec2{-w * 0.4f, -h * 0.7f}, w * 0.22f, h * 0.18f, -30), Color{1, 1, 1, 0.55f * pose.alpha}, 1.5f);
    if (!d.horns.empty()) {
        for (float s : {-1.0f, 1.0f}) {
            Vec2 b = ctr + Vec2{s * w * 0.45f, -h * 0.85f};
            c.Part(c.Polygon({b + Vec2{-4, 3}, b + Vec2{s * 4, -12}, b + Vec2{4, 3}}), p.metal, Ink(p.metal), kInk);
        }
    }
    float ey = -h * 0.95f;
    for (float s : {-1.0f, 1.0f}) {
        c.Fill(c.Ellipse({s * w * 0.32f, ey}, 5, 6.5f), Color{1, 1, 1, pose.alpha});
        c.Fill(c.Circle({s * w * 0.32f + 1, ey + 1}, 3.2f), p.eyes.WithAlpha(pose.alpha));
    }
    // The arm angle stands in for effort: above 60 the mouth opens. That covers the wind-up at
    // 140, the drawn bow at 78 and the death pose at 90, while the flash covers a strike at
    // exactly 60.
    if (pose.flash || pose.armR > 60) {
        c.Part(c.Ellipse({0, ey + 12}, 7, 5), Color::Hex("#5a1020"), Ink(body), 1.2f);
    } else {
        c.Fill(c.Line({-4, ey + 11}, {4, ey + 11}, 1.8f), Ink(body));
    }
    if (d.crown) {
        Vec2 b{0, -h * 2.0f};
        c.Part(c.Polygon({b + Vec2{-9, 2}, b + Vec2{-9, -8}, b + Vec2{-4, -3}, b + Vec2{0, -11}, b + Vec2{4, -3}, b + Vec2{9, -8}, b + Vec2{9, 2}}),
               Color::Hex("#f0c040"), Color::Hex("#6a4a10"), kInk);
    }
    c.Pop();
}

void DrawFlyer(Canvas& c, const FigureDesc& d, const Pose& pose) {
    Palette p(d);
    c.Push();
    c.Scale(d.scale);
    c.Shadow(c.Ellipse({0, 0}, 16, 4), 6, {0, 0}, Color{0, 0, 0, 0.25f * pose.alpha});
    c.Rotate(pose.tilt);
    float hover = -38 + pose.bob * 2 + (pose.flap * 2);
    // Brings the body down as it tips. At a tilt of 85 the height shrinks to about 0.29, so a
    // hover of -38 becomes roughly -11.
    if (pose.tilt != 0) hover *= 1 - std::fabs(pose.tilt) / 120.0f;
    Vec2 ctr{0, hover};
    // Without a wing colour the wings still appear, in a darker skin shade, because this plan
    // needs them to read as flying.
    Color wing = p.wings.a > 0 ? p.wings : p.skin.Shade(-0.2f);
    wing = wing.WithAlpha(pose.alpha);
    float f = pose.flap * 12;
    for (float s : {-1.0f, 1.0f}) {
        Vec2 b = ctr + Vec2{s * 6, -2};
        c.Part(c.Polygon({b, b + Vec2{s * 18, -16 - f}, b + Vec2{s * 38, -12 - f * 1.4f}, b + Vec2{s * 33, -2 - f}, b + Vec2{s * 28, 4 - f * 0.6f},
                          b + Vec2{s * 20, 1}, b + Vec2{s * 14, 8}}),
               c.Linear(b, b + Vec2{s * 38, 0}, wing.Shade(-0.1f), wing.Shade(0.25f)), Ink(wing), kInk);
    }
    Color body = p.skin.WithAlpha(pose.alpha);
    c.Part(c.Ellipse(ctr + Vec2{0, 6}, 11, 13), c.Radial(ctr + Vec2{-3, 0}, 16, body.Shade(0.25f), body.Shade(-0.2f)), Ink(body), kInk);
    c.Part(c.Circle(ctr + Vec2{0, -8}, 12), c.Radial(ctr + Vec2{-4, -12}, 16, body.Shade(0.3f), body.Shade(-0.1f)), Ink(body), kInk);
    for (float s : {-1.0f, 1.0f}) {
        c.Part(c.Polygon({ctr + Vec2{s * 4, -17}, ctr + Vec2{s * 10, -28}, ctr + Vec2{s * 11, -14}}), body, Ink(body), kInk);
        c.Fill(c.Ellipse(ctr + Vec2{s * 4.5f, -9}, 3, 3.6f), p.eyes.WithAlpha(pose.alpha));
        c.Fill(c.Circle(ctr + Vec2{s * 4.5f + 0.8f, -10}, 1.1f), Color{1, 1, 1, pose.alpha});
    }
    c.Fill(c.Polygon({ctr + Vec2{-3, -2}, ctr + Vec2{3, -2}, ctr + Vec2{0, 2}}), Color::Hex("#fff8e0").WithAlpha(pose.alpha));
    // The centre and radius passed here are those of the head circle above, so both must change
    // together.
    DrawHorns(c, d, p, ctr + Vec2{0, -8}, 12);
    c.Pop();
}

void DrawGolem(Canvas& c, const FigureDesc& d, const Pose& pose) {
    Palette p(d);
    c.Push();
    c.Scale(d.scale);
    c.Shadow(c.Ellipse({0, 0}, 30, 7), 7, {0, 0}, Color{0, 0, 0, 0.4f * pose.alpha});
    c.Rotate(pose.tilt * 0.6f);
    float b = pose.bob;
    Color rock = p.skin.WithAlpha(pose.alpha);
    Color glowC = p.eyes;
    // Every limb is one of these rounded blocks, shaded from its upper left to its lower right
    // corner, so all parts appear lit from the same side.
    auto block = [&](Vec2 at, float w, float h, float rot) {
        c.Part(c.Box(at, w, h, 5, rot), c.Linear(at + Vec2{-w / 2, -h / 2}, at + Vec2{w / 2, h / 2}, rock.Shade(0.25f), rock.Shade(-0.3f)),
               Ink(rock), kInk);
    };
    float sw = pose.legSwing;
    block({-11, -10 + sw * 2}, 15, 20, 0);
    block({11, -10 - sw * 2}, 15, 20, 0);
    block({0, -40 + b}, 46, 36, pose.lean * 0.5f);
    c.Fill(c.Polygon({{-6, -46 + b}, {-1, -40 + b}, {-5, -33 + b}, {2, -30 + b}}), Color{0, 0, 0, 0}, 1);
    c.Fill(c.Line({-10, -48 + b}, {-3, -38 + b}, 1.5f), Ink(rock).WithAlpha(0.6f));
    c.Fill(c.Line({8, -30 + b}, {14, -44 + b}, 1.5f), Ink(rock).WithAlpha(0.6f));
    c.Glow(c.Circle({0, -40 + b}, 4), 12, glowC.WithAlpha(0.8f * pose.alpha));
    c.Fill(c.Circle({0, -40 + b}, 3.5f), glowC.Shade(0.5f));
    block({0, -68 + b}, 26, 20, 0);
    for (float s : {-1.0f, 1.0f}) {
        c.Glow(c.Ellipse({s * 6, -69 + b}, 3, 2), 6, glowC.WithAlpha(0.8f * pose.alpha));
        c.Fill(c.Ellipse({s * 6, -69 + b}, 2.8f, 2), glowC.Shade(0.6f));
    }
    float armL = pose.armL, armR = pose.armR;
    for (float s : {-1.0f, 1.0f}) {
        // The arm angles are reduced to 0.8 to keep the heavy arms lower: an angle of 90 becomes
        // 72. Two blocks are set along that direction, at 10 and 26 pixels from the shoulder, and
        // turned by the same amount to follow it.
        float ang = s < 0 ? armL : armR;
        Vec2 sh{s * 27, -52 + b};
        Vec2 dir = Dir(ang * 0.8f, s);
        block(sh + dir * 10, 13, 20, -s * ang * 0.8f);
        block(sh + dir * 26, 18, 17, -s * ang * 0.8f);
    }
    if (!p.metal.a) (void)0;
    if (d.crown) {
        Vec2 t{0, -80 + b};
        // Three spikes at -8, 0 and 8, the middle one 4 pixels taller.
        for (int i = -1; i <= 1; ++i) {
            c.Part(c.Polygon({t + Vec2{i * 8.0f - 4, 2}, t + Vec2{i * 8.0f, -10 - (i == 0 ? 4.0f : 0.0f)}, t + Vec2{i * 8.0f + 4, 2}}),
                   c.Linear(t + Vec2{0, -12}, t, p.accent.Shade(0.5f), p.accent), Ink(p.accent), kInk);
        }
    }
    c.Pop();
}

void DrawSerpent(Canvas& c, const FigureDesc& d, const Pose& pose) {
    Palette p(d);
    c.Push();
    c.Scale(d.scale);
    c.Shadow(c.Ellipse({0, 0}, 34, 7), 7, {0, 0}, Color{0, 0, 0, 0.35f});
    c.Rotate(pose.tilt * 0.7f);
    // This plan borrows clothing colours: trim paints the belly and tunic the markings.
    Color skin = p.skin, belly = p.trim, mark = p.tunic;
    // Coils, back to front.
    for (auto [x, y, rx, ry] : {std::tuple{10.0f, -9.0f, 26.0f, 9.0f}, {-8.0f, -8.0f, 24.0f, 8.5f}, {2.0f, -5.0f, 30.0f, 7.0f}}) {
        c.Part(c.Ellipse({x, y}, rx, ry), c.Linear({0, y - ry}, {0, y + ry}, skin.Shade(0.25f), skin.Shade(-0.3f)), Ink(skin), kInk);
        for (int i = -2; i <= 2; ++i) c.Fill(c.Ellipse({x + static_cast<float>(i) * rx * 0.35f, y - ry * 0.2f}, rx * 0.09f, ry * 0.35f), mark.WithAlpha(0.7f));
    }
    // The neck rises in an S; the attack throws the head forward and down.
    float sway = pose.legSwing * 5 + pose.bob;
    // There are no arms, so the arm angle serves as a signal again. The flash drops the head by
    // the full 22 pixels, from -72 to -50, and a raised arm angle by 0.4 of that, to about -63.
    float lunge = pose.flash ? 1.0f : (pose.armR > 60 ? 0.4f : 0.0f);
    Vec2 head{6 + sway, -72 + lunge * 22};
    std::vector<Vec2> spine;
    for (int i = 0; i <= 10; ++i) {
        float t = static_cast<float>(i) / 10;
        // At t = 0 the neck starts at (0, -10) inside the coils. At t = 1 the sine term vanishes
        // through (1 - t) and the point lands exactly on the head, so the neck stays attached
        // however the head moves.
        spine.push_back({std::sin(t * 3.14159f * 1.2f) * (10 + sway) * (1 - t) + head.x * t, -10 + (head.y + 10) * t});
    }
    // The whole skin is painted before the belly. In a single loop, the outline of each new
    // segment would cut across the belly strip of the one before. Both loops must use the same
    // width, which tapers from 17 to 11.6.
    for (size_t i = 0; i + 1 < spine.size(); ++i) {
        float w = 17 - static_cast<float>(i) * 0.6f;
        c.Part(c.Line(spine[i], spine[i + 1], w), skin, Ink(skin), kInk);
    }
    for (size_t i = 0; i + 1 < spine.size(); ++i) {
        float w = 17 - static_cast<float>(i) * 0.6f;
        c.Fill(c.Line(spine[i] + Vec2{0, 0}, spine[i + 1], w * 0.45f), belly);
        if (i % 2 == 0) c.Fill(c.Line(spine[i] + Vec2{-w * 0.3f, 0}, spine[i] + Vec2{w * 0.3f, 0}, 1.2f), belly.Shade(-0.3f));
    }
    // Hood, head, eyes and fangs.
    c.Part(c.Polygon({head + Vec2{-24, 10}, head + Vec2{-20, -8}, head + Vec2{-8, -16}, head + Vec2{8, -16}, head + Vec2{20, -8}, head + Vec2{24, 10},
                      head + Vec2{8, 18}, head + Vec2{-8, 18}}),
           c.Radial(head, 26, skin.Shade(-0.05f), skin.Shade(-0.35f)), Ink(skin), kInk);
    c.Fill(c.Polygon({head + Vec2{-15, 6}, head + Vec2{-12, -6}, head + Vec2{12, -6}, head + Vec2{15, 6}, head + Vec2{0, 14}}), mark.WithAlpha(0.6f));
    c.Part(c.Ellipse(head + Vec2{0, -4}, 13, 11), c.Radial(head + Vec2{-4, -9}, 16, skin.Shade(0.3f), skin), Ink(skin), kInk);
    for (float s : {-1.0f, 1.0f}) {
        c.Glow(c.Ellipse(head + Vec2{s * 5.5f, -7}, 3, 2.4f), 5, p.eyes.WithAlpha(0.6f));
        c.Fill(c.Ellipse(head + Vec2{s * 5.5f, -7}, 3.2f, 2.6f, s * 20), p.eyes);
        c.Fill(c.Ellipse(head + Vec2{s * 5.5f, -7}, 0.9f, 2.3f), Color::Hex("#1a0a0a"));
    }
    if (lunge > 0) {
        // The open mouth and tongue show only during a lunge, while the fangs further down are
        // drawn in every pose and so have to come after them.
        c.Part(c.Ellipse(head + Vec2{0, 4}, 7, 5), Color::Hex("#6a1020"), Ink(skin), 1.2f);
        c.Fill(c.Line(head + Vec2{0, 6}, head + Vec2{0, 14}, 1.4f), Color::Hex("#e03050"));
    }
    for (float s : {-1.0f, 1.0f}) c.Part(c.Polygon({head + Vec2{s * 4 - 1.5f, 2}, head + Vec2{s * 4, 8}, head + Vec2{s * 4 + 1.5f, 2}}), Color::Hex("#fff8e8"), Ink(skin), 1);
    if (d.crown) {
        Vec2 b = head + Vec2{0, -15};
        c.Part(c.Polygon({b + Vec2{-9, 2}, b + Vec2{-9, -8}, b + Vec2{-4, -3}, b + Vec2{0, -11}, b + Vec2{4, -3}, b + Vec2{9, -8}, b + Vec2{9, 2}}),
               c.Linear(b + Vec2{0, -11}, b, Color::Hex("#fff4b0"), Color::Hex("#e0a020")), Color::Hex("#6a4a10"), kInk);
    }
    c.Pop();
}

// Chooses the drawing function by plan name. An unknown or empty plan falls back to the humanoid
// figure instead of drawing nothing. Each function restores the canvas transform before it
// returns, so the caller's position and scale are kept.
void DrawBody(Canvas& c, std::string_view plan, const FigureDesc& look, const Pose& pose) {
    if (plan == "serpent") return DrawSerpent(c, look, pose);
    if (plan == "blob") return DrawBlob(c, look, pose);
    if (plan == "flyer") return DrawFlyer(c, look, pose);
    if (plan == "golem") return DrawGolem(c, look, pose);
    DrawFigure(c, look, pose);
}

}  // namespace art
