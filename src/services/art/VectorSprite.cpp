/*
 * Turns a sprite description into an image by painting its layers in list order onto one canvas,
 * later ones over earlier ones. Each layer is resolved to a shape and its paints, then drawn;
 * polylines and text take their own shorter paths. One resolver is shared by all layers: it looks
 * up colours and collects error messages, and its false return makes the caller leave out the
 * affected step while the rest of the sprite still renders.
 */
#include "services/art/VectorSprite.h"

#include "services/art/Canvas.h"
#include "services/art/StrokeFont.h"

namespace art {

namespace {

// Keeps a reference to the colour map and a pointer to the error list, so both must outlive it.
// The error list may be null, in which case problems only show as false returns.
class Resolver {
public:
    Resolver(const std::map<std::string, std::string>& colors, std::vector<std::string>* errors, const std::string& where)
        : colors_(colors), errors_(errors), where_(where) {}

    // A leading '$' names an entry in the colour map; other text is parsed directly. The lookup
    // goes one level deep, so an entry that itself starts with '$' is not looked up again.
    // Messages quote the original text, not the looked-up value.
    bool ColorOf(const std::string& text, Color& out) {
        std::string hex = text;
        if (!hex.empty() && hex[0] == '$') {
            auto it = colors_.find(hex.substr(1));
            if (it == colors_.end()) return Fail("unknown colour key " + text);
            hex = it->second;
        }
        if (!Color::ParseHex(hex, out)) return Fail("bad colour \"" + text + "\"");
        return true;
    }

    // A plain colour wins over gradient fields when both are given, and linear wins over radial.
    bool PaintOf(const Canvas& c, const PaintDesc& d, Paint& out) {
        if (!d.color.empty()) {
            Color col;
            if (!ColorOf(d.color, col)) return false;
            out = Paint(col);
            return true;
        }
        if (d.stops.size() < 2 || d.stops.size() > 4) return Fail("a gradient needs 2 to 4 stops");
        std::vector<Color> stops;
        for (const auto& s : d.stops) {
            Color col;
            if (!ColorOf(s, col)) return false;
            stops.push_back(col);
        }
        if (d.linear.size() == 4) {
            out = c.Linear({d.linear[0], d.linear[1]}, {d.linear[2], d.linear[3]}, stops.front(), stops.back());
        } else if (d.radial.size() == 3) {
            out = c.Radial({d.radial[0], d.radial[1]}, d.radial[2], stops.front(), stops.back());
        } else {
            return Fail("a gradient needs linear [x0, y0, x1, y1] or radial [cx, cy, r]");
        }
        // The gradient was built from its end colours only; here its stops are replaced with the
        // full list, evenly spaced. Three stops land at 0, 0.5 and 1. The earlier check for at
        // least two stops keeps the divisor above zero.
        out.count = static_cast<int>(stops.size());
        for (size_t i = 0; i < stops.size(); ++i) {
            out.stops[i] = {static_cast<float>(i) / static_cast<float>(stops.size() - 1), stops[i]};
        }
        return true;
    }

    // Returns false so that callers can report and bail out in one statement.
    bool Fail(const std::string& what) {
        if (errors_) errors_->push_back(where_ + ": " + what);
        return false;
    }

private:
    const std::map<std::string, std::string>& colors_;
    std::vector<std::string>* errors_;
    std::string where_;
};

// A list that is too short gives a default Vec2 without an error, so a layer may omit its
// position.
Vec2 At(const std::vector<float>& v) { return v.size() >= 2 ? Vec2{v[0], v[1]} : Vec2{}; }

// Builds the geometry only, without painting. On failure it reports the reason and the caller must
// not use `out`.
bool MakeShape(const Canvas& c, const LayerDesc& l, Shape& out, Resolver& res) {
    Vec2 at = At(l.at);
    if (l.shape == "circle") {
        out = c.Circle(at, l.r);
    } else if (l.shape == "ellipse") {
        if (l.size.size() != 2) return res.Fail("ellipse needs size [rx, ry]");
        out = c.Ellipse(at, l.size[0], l.size[1], l.angle);
    } else if (l.shape == "box") {
        if (l.size.size() != 2) return res.Fail("box needs size [w, h]");
        out = c.Box(at, l.size[0], l.size[1], l.r, l.angle);
    } else if (l.shape == "star") {
        out = c.Star(at, l.r, l.n, l.inner, l.angle);
    } else if (l.shape == "line" || l.shape == "polygon") {
        // A line needs two points (4 numbers) and a polygon three (6). DrawLayer takes longer
        // lines itself, so a line arriving here has at most one segment.
        if (l.points.size() % 2 != 0 || l.points.size() < (l.shape == "line" ? 4u : 6u)) {
            return res.Fail(l.shape + " needs x, y pairs");
        }
        std::vector<Vec2> pts;
        for (size_t i = 0; i + 1 < l.points.size(); i += 2) pts.push_back({l.points[i], l.points[i + 1]});
        out = l.shape == "line" ? c.Line(pts[0], pts[1], l.thickness) : c.Polygon(pts);
    } else {
        return res.Fail("unknown shape \"" + l.shape + "\"");
    }
    return true;
}

// For ordinary shapes the steps run back to front: shadow, glow, fill, stroke. Each is optional,
// and the empty check comes before the colour lookup so that an unset field is not reported as an
// error. A bad colour drops only its own step.
void DrawLayer(Canvas& c, const LayerDesc& l, Resolver& res) {
    if (l.shape == "line" && l.points.size() > 4) {
        // A polyline: one capsule per segment.
        Paint p;
        if (!res.PaintOf(c, l.fill, p)) return;
        // Moves on by one point each time, so neighbouring segments share an end: 6 numbers give 2
        // segments. Only the fill and thickness apply on this path.
        for (size_t i = 0; i + 3 < l.points.size(); i += 2) {
            c.Fill(c.Line({l.points[i], l.points[i + 1]}, {l.points[i + 2], l.points[i + 3]}, l.thickness), p);
        }
        return;
    }
    if (l.shape == "text") {
        Paint p;
        if (!res.PaintOf(c, l.fill, p)) return;
        Vec2 at = At(l.at);
        // For text `at` is the centre, while the font draws from the top left. A label 18.4 wide
        // and 12 high centred on 32,32 starts at 22.8,26.
        Vec2 topLeft{at.x - TextWidth(l.text, l.height) / 2, at.y - l.height / 2};
        Color ink;
        // If the ink colour cannot be resolved, the text is still drawn, just without a rim.
        if (!l.ink.empty() && res.ColorOf(l.ink, ink)) {
            DrawTextRimmed(c, l.text, topLeft, l.height, l.thickness, p, ink, l.inkWidth);
        } else {
            DrawText(c, l.text, topLeft, l.height, l.thickness, p);
        }
        return;
    }
    Shape s;
    if (!MakeShape(c, l, s, res)) return;
    Color col;
    if (!l.shadow.empty() && res.ColorOf(l.shadow, col)) {
        // Without a given offset the shadow falls 2 pixels down.
        Vec2 off = l.shadowOffset.size() == 2 ? Vec2{l.shadowOffset[0], l.shadowOffset[1]} : Vec2{0, 2};
        c.Shadow(s, l.shadowBlur, off, col);
    }
    if (!l.glow.empty() && res.ColorOf(l.glow, col)) c.Glow(s, l.glowRadius, col);
    if (!l.fill.Empty()) {
        Paint p;
        if (res.PaintOf(c, l.fill, p)) {
            Color ink;
            // With a usable ink the shape is drawn as an outlined part, and `soft` and `add` are
            // not passed on; they count only in the plain fill below.
            if (!l.ink.empty() && l.inkWidth > 0 && res.ColorOf(l.ink, ink)) {
                c.Part(s, p, ink, l.inkWidth);
            } else {
                c.Fill(s, p, l.soft, l.add ? Blend::Add : Blend::Normal);
            }
        }
    }
    if (!l.stroke.empty() && res.ColorOf(l.stroke, col)) c.Stroke(s, l.strokeWidth, col);
}

}  // namespace

// Colours come only from the `colors` argument, and variants are not expanded here, so the caller
// passes a merged map for each one it wants. A size or pivot without exactly two values falls back
// to 64 by 64 and the centre.
Image RenderVector(const VectorSpriteDesc& sprite, const std::map<std::string, std::string>& colors,
                   std::vector<std::string>* errors) {
    int w = sprite.size.size() == 2 ? sprite.size[0] : 64;
    int h = sprite.size.size() == 2 ? sprite.size[1] : 64;
    Canvas c(w, h);
    Resolver res(colors, errors, sprite.name);
    for (const auto& layer : sprite.layers) DrawLayer(c, layer, res);
    float px = sprite.pivot.size() == 2 ? sprite.pivot[0] : 0.5f;
    float py = sprite.pivot.size() == 2 ? sprite.pivot[1] : 0.5f;
    Image img = c.ToImage(px, py);
    // Slice borders are copied only when all four are given; otherwise the image keeps the ones it
    // came with.
    if (sprite.slice.size() == 4) {
        for (size_t i = 0; i < 4; ++i) img.slice[i] = sprite.slice[i];
    }
    return img;
}

// The base name comes first and variants follow in their listed order, so the result is never
// empty.
std::vector<std::string> VectorNames(const VectorSpriteDesc& sprite) {
    std::vector<std::string> names{sprite.name};
    for (const auto& v : sprite.variants) names.push_back(sprite.name + "_" + v.name);
    return names;
}

}  // namespace art
