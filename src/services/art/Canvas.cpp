/*
 * Draws antialiased shapes in software from signed distances. A shape or gradient takes the
 * current transform when it is created, so later transform changes do not move it; Draw then turns
 * the distance at a pixel into coverage, asks the Paint for a colour and blends it. The canvas
 * holds floats with colour premultiplied by alpha, which blending, Fade, Mask and Blit rely on,
 * while Image holds bytes with straight alpha. ToImage and Blit convert between the two. Hash32
 * and Rng give repeatable variation for a given seed.
 */
#include "services/art/Canvas.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace art {

namespace {

constexpr float kPi = 3.14159265358979f;

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float Length(Vec2 a) { return std::sqrt(Dot(a, a)); }

// Only the offset is set; the rest relies on a default Xform being the identity.
Xform MakeTranslate(float x, float y) {
    Xform t;
    t.tx = x;
    t.ty = y;
    return t;
}

// With y pointing down, a positive angle turns clockwise on screen.
Xform MakeRotate(float degrees) {
    float r = degrees * kPi / 180.0f;
    Xform t;
    t.a = std::cos(r);
    t.b = std::sin(r);
    t.c = -t.b;
    t.d = t.a;
    return t;
}

// Gives the distance to the nearest edge, negative inside. The list must hold at least one point;
// Canvas::Polygon sees to that. Squared distances are compared so that one square root is enough.
float PolygonDistance(const std::vector<Vec2>& v, Vec2 p) {
    float best = Dot(p - v[0], p - v[0]);
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        Vec2 e = v[j] - v[i];
        Vec2 w = p - v[i];
        float ee = Dot(e, e);
        // Projects the point on the edge and clamps to its ends. A zero-length edge, from a
        // repeated point, uses its single position instead of dividing by zero.
        float h = ee > 0 ? Clamp01(Dot(w, e) / ee) : 0;
        Vec2 q = w - e * h;
        best = std::min(best, Dot(q, q));
        // An edge counts when it spans the point's row and lies on the proper side. Pairing >=
        // with < makes the range half-open, so a vertex exactly on the row is not counted twice.
        // Overlapping loops follow the even-odd rule.
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
    }
    float d = std::sqrt(best);
    return inside ? -d : d;
}

}  // namespace

// ---- colour and image -----------------------------------------------------------------------

bool Color::ParseHex(std::string_view text, Color& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    auto nibble = [](char ch) -> int {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        return -1;
    };
    float ch[4] = {0, 0, 0, 1};
    // Steps by digit pairs behind the '#': i = 2 reads characters 3 and 4 into channel 1.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = nibble(text[i + 1]), lo = nibble(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

Color Color::Hex(std::string_view text) {
    // ParseHex leaves this magenta in place when the text is malformed, which makes a bad colour
    // easy to spot.
    Color c{1, 0, 1, 1};
    ParseHex(text, c);
    return c;
}

// Positive amounts move towards white, negative ones towards black, and alpha is kept. A channel
// of 0.8 becomes 0.85 at 0.25 and 0.6 at -0.25. Amounts are expected within -1 to 1, as nothing is
// clamped.
Color Color::Shade(float amount) const {
    if (amount >= 0) return {r + (1 - r) * amount, g + (1 - g) * amount, b + (1 - b) * amount, a};
    float k = 1 + amount;
    return {r * k, g * k, b * k, a};
}

// Alpha is blended too, and t is not clamped.
Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

int Image::CountOpaque(int threshold) const {
    int n = 0;
    // Alpha is the fourth byte of a pixel, hence the start at 3 and the step of 4.
    for (size_t i = 3; i < pixels.size(); i += 4) n += pixels[i] > threshold ? 1 : 0;
    return n;
}

// Shrinks to fit both limits with the aspect ratio kept, and returns a plain copy when the picture
// already fits, so it does not enlarge. The pivot is a fraction of the size and carries over
// unchanged.
Image Downscale(const Image& src, int maxW, int maxH) {
    if (src.Empty() || (src.width <= maxW && src.height <= maxH)) return src;
    float k = std::min(static_cast<float>(maxW) / src.width, static_cast<float>(maxH) / src.height);
    Image out;
    out.width = std::max(1, static_cast<int>(src.width * k));
    out.height = std::max(1, static_cast<int>(src.height * k));
    out.pivotX = src.pivotX;
    out.pivotY = src.pivotY;
    out.pixels.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    for (int y = 0; y < out.height; ++y) {
        // Integer bounds let neighbouring blocks meet without gaps. From 100 to 40 columns, output
        // column 1 averages source columns 2 to 4. The max keeps at least one source row in the
        // block.
        int sy0 = y * src.height / out.height, sy1 = std::max(sy0 + 1, (y + 1) * src.height / out.height);
        for (int x = 0; x < out.width; ++x) {
            int sx0 = x * src.width / out.width, sx1 = std::max(sx0 + 1, (x + 1) * src.width / out.width);
            // Average in premultiplied form so transparent pixels do not darken the edges.
            float acc[4] = {0, 0, 0, 0};
            for (int sy = sy0; sy < sy1; ++sy) {
                for (int sx = sx0; sx < sx1; ++sx) {
                    const uint8_t* p = src.At(sx, sy);
                    float a = p[3] / 255.0f;
                    acc[0] += p[0] * a;
                    acc[1] += p[1] * a;
                    acc[2] += p[2] * a;
                    acc[3] += a;
                }
            }
            uint8_t* o = out.At(x, y);
            float n = static_cast<float>((sx1 - sx0) * (sy1 - sy0));
            // Colour is divided by the summed alpha but alpha by the pixel count. One opaque red
            // and one clear pixel give red 255 and alpha 128. A fully clear block skips the
            // division and stays black.
            if (acc[3] > 0) {
                for (int i = 0; i < 3; ++i) o[i] = static_cast<uint8_t>(std::lround(std::min(255.0f, acc[i] / acc[3])));
            }
            o[3] = static_cast<uint8_t>(std::lround(std::min(255.0f, acc[3] / n * 255.0f)));
        }
    }
    return out;
}

// ---- transforms -------------------------------------------------------------------------------

Xform Xform::Inverse() const {
    float det = a * d - b * c;
    assert(det != 0);
    Xform r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    r.scale = 1 / scale;
    return r;
}

// The argument is applied first and this transform second, so canvas calls nest from the outside
// in. Translate(10, 0) followed by Scale(2) sends x = 3 to 6 and then to 16.
Xform Xform::Then(const Xform& in) const {
    Xform r;
    r.a = a * in.a + c * in.b;
    r.b = b * in.a + d * in.b;
    r.c = a * in.c + c * in.d;
    r.d = b * in.c + d * in.d;
    r.tx = a * in.tx + c * in.ty + tx;
    r.ty = b * in.tx + d * in.ty + ty;
    r.scale = scale * in.scale;
    return r;
}

// ---- shapes -----------------------------------------------------------------------------------

float Shape::Distance(float x, float y) const {
    Vec2 p = toLocal.Apply({x, y});
    float d = 0;
    switch (kind) {
        case Kind::Circle:
            d = Length(p) - p0;
            break;
        case Kind::Ellipse: {
            // Cheap ellipse distance: exact on the axes, close enough near the edge for anti-aliasing.
            float k0 = Length({p.x / p0, p.y / p1});
            float k1 = Length({p.x / (p0 * p0), p.y / (p1 * p1)});
            d = k1 > 1e-6f ? k0 * (k0 - 1) / k1 : -std::min(p0, p1);
            break;
        }
        case Kind::Box: {
            // Measures to a box shrunk by the corner radius, then takes the radius off again. For
            // half sizes 20 and 10 with radius 4, the point (22, 0) gives qx = 6 and a distance of
            // 6 - 4 = 2.
            float qx = std::fabs(p.x) - (p0 - p2), qy = std::fabs(p.y) - (p1 - p2);
            d = Length({std::max(qx, 0.0f), std::max(qy, 0.0f)}) + std::min(std::max(qx, qy), 0.0f) - p2;
            break;
        }
        case Kind::Segment: {
            Vec2 pa = p - pts[0], ba = pts[1] - pts[0];
            float bb = Dot(ba, ba);
            float h = bb > 0 ? Clamp01(Dot(pa, ba) / bb) : 0;
            d = Length(pa - ba * h) - p0;
            break;
        }
        case Kind::Polygon:
            d = PolygonDistance(pts, p);
            break;
    }
    return d * scale;
}

// Completes a shape once its kind, sizes and toLocal are set; Draw needs the bounds and Distance
// needs the scale stored here.
Shape Canvas::Finish(Shape s) const {
    // Bounds: transform the shape-space box's corners back to canvas pixels.
    float lx0, ly0, lx1, ly1;
    switch (s.kind) {
        case Shape::Kind::Circle:
            lx0 = ly0 = -s.p0;
            lx1 = ly1 = s.p0;
            break;
        case Shape::Kind::Ellipse:
        case Shape::Kind::Box:
            lx0 = -s.p0, ly0 = -s.p1, lx1 = s.p0, ly1 = s.p1;
            break;
        default: {
            lx0 = ly0 = 1e30f;
            lx1 = ly1 = -1e30f;
            for (Vec2 q : s.pts) {
                lx0 = std::min(lx0, q.x), ly0 = std::min(ly0, q.y);
                lx1 = std::max(lx1, q.x), ly1 = std::max(ly1, q.y);
            }
            // A segment's points lie on its centre line, so the box grows by half the thickness.
            float pad = s.kind == Shape::Kind::Segment ? s.p0 : 0;
            lx0 -= pad, ly0 -= pad, lx1 += pad, ly1 += pad;
        }
    }
    Xform toCanvas = s.toLocal.Inverse();
    s.minX = s.minY = 1e30f;
    s.maxX = s.maxY = -1e30f;
    // All four corners are needed, since under rotation any of them may end up as an extreme.
    for (Vec2 q : {Vec2{lx0, ly0}, Vec2{lx1, ly0}, Vec2{lx0, ly1}, Vec2{lx1, ly1}}) {
        Vec2 w = toCanvas.Apply(q);
        s.minX = std::min(s.minX, w.x), s.minY = std::min(s.minY, w.y);
        s.maxX = std::max(s.maxX, w.x), s.maxY = std::max(s.maxY, w.y);
    }
    s.scale = toCanvas.scale;
    return s;
}

Shape Canvas::Circle(Vec2 c, float r) const {
    Shape s;
    s.kind = Shape::Kind::Circle;
    // Moves the centre to the origin of shape space, where the distance formulas expect it. The
    // minimum radius keeps the shape from degenerating.
    s.toLocal = xf_.Then(MakeTranslate(c.x, c.y)).Inverse();
    s.p0 = std::max(r, 0.01f);
    return Finish(std::move(s));
}

Shape Canvas::Ellipse(Vec2 c, float rx, float ry, float degrees) const {
    Shape s;
    s.kind = Shape::Kind::Ellipse;
    s.toLocal = xf_.Then(MakeTranslate(c.x, c.y)).Then(MakeRotate(degrees)).Inverse();
    s.p0 = std::max(rx, 0.01f);
    s.p1 = std::max(ry, 0.01f);
    return Finish(std::move(s));
}

Shape Canvas::Box(Vec2 c, float w, float h, float r, float degrees) const {
    Shape s;
    s.kind = Shape::Kind::Box;
    // The rotation is applied inside the translation, so the box turns about its own centre and
    // not the canvas origin.
    s.toLocal = xf_.Then(MakeTranslate(c.x, c.y)).Then(MakeRotate(degrees)).Inverse();
    s.p0 = std::max(w * 0.5f, 0.01f);
    s.p1 = std::max(h * 0.5f, 0.01f);
    // The corner radius cannot exceed the shorter half side, so an oversized one gives a pill
    // instead of a broken box.
    s.p2 = std::clamp(r, 0.0f, std::min(s.p0, s.p1));
    return Finish(std::move(s));
}

Shape Canvas::Line(Vec2 a, Vec2 b, float thickness) const {
    Shape s;
    s.kind = Shape::Kind::Segment;
    s.toLocal = xf_.Inverse();
    s.p0 = std::max(thickness * 0.5f, 0.01f);
    s.pts = {a, b};
    return Finish(std::move(s));
}

Shape Canvas::Polygon(const std::vector<Vec2>& pts) const {
    Shape s;
    s.kind = Shape::Kind::Polygon;
    s.toLocal = xf_.Inverse();
    // Fewer than three points become three equal ones, giving PolygonDistance a valid list with no
    // interior.
    s.pts = pts.size() >= 3 ? pts : std::vector<Vec2>{{0, 0}, {0, 0}, {0, 0}};
    return Finish(std::move(s));
}

Shape Canvas::Star(Vec2 c, float r, int n, float inner, float degrees) const {
    std::vector<Vec2> pts;
    n = std::max(n, 3);
    for (int i = 0; i < n * 2; ++i) {
        // Starts at the top, then alternates outer and inner points every 180 / n degrees. Four
        // points with radius 10 and inner 0.4 give radius 10 at -90 degrees, 4 at -45, 10 at 0 and
        // so on.
        float ang = (degrees - 90.0f) * kPi / 180.0f + kPi * static_cast<float>(i) / n;
        float rr = (i % 2 == 0) ? r : r * inner;
        pts.push_back({c.x + std::cos(ang) * rr, c.y + std::sin(ang) * rr});
    }
    return Polygon(pts);
}

// ---- paints -----------------------------------------------------------------------------------

Color Paint::At(float x, float y) const {
    if (kind == Kind::Solid || count == 1) return stops[0].color;
    float t;
    if (kind == Kind::Linear) {
        t = Dot(Vec2{x, y} - p0, step);
    } else {
        t = Length(Vec2{x, y} - p0) / std::max(p1.x, 1e-3f);
    }
    t = Clamp01(t);
    if (t <= stops[0].at) return stops[0].color;
    for (int i = 1; i < count; ++i) {
        if (t <= stops[i].at) {
            float span = stops[i].at - stops[i - 1].at;
            // Two stops at the same place would divide by zero; the later colour is used, giving a
            // hard edge.
            return Mix(stops[i - 1].color, stops[i].color, span > 0 ? (t - stops[i - 1].at) / span : 1);
        }
    }
    return stops[count - 1].color;
}

Paint Canvas::Linear(Vec2 from, Vec2 to, const Color& c0, const Color& c1) const {
    Paint p;
    p.kind = Paint::Kind::Linear;
    p.stops[0] = {0, c0};
    p.stops[1] = {1, c1};
    p.count = 2;
    p.p0 = xf_.Apply(from);
    p.p1 = xf_.Apply(to);
    Vec2 dir = p.p1 - p.p0;
    float dd = Dot(dir, dir);
    // Storing the direction divided by its squared length makes one dot product give t from 0 to
    // 1. From (0, 0) to (0, 50) the step is (0, 0.02), so y = 25 gives 0.5. Equal end points leave
    // the step zero and the first colour throughout.
    p.step = dd > 0 ? dir * (1 / dd) : Vec2{};
    return p;
}

Paint Canvas::Linear3(Vec2 from, Vec2 to, const Color& c0, const Color& c1, const Color& c2) const {
    // Linear places the first and last colours; the last is then moved to slot 2 to make room for
    // the middle stop.
    Paint p = Linear(from, to, c0, c2);
    p.stops[1] = {0.5f, c1};
    p.stops[2] = {1, c2};
    p.count = 3;
    return p;
}

Paint Canvas::Radial(Vec2 centre, float radius, const Color& inner, const Color& outer) const {
    Paint p;
    p.kind = Paint::Kind::Radial;
    p.stops[0] = {0, inner};
    p.stops[1] = {1, outer};
    p.count = 2;
    p.p0 = xf_.Apply(centre);
    // For a radial paint p1 is not a point: its x holds the radius in canvas pixels.
    p.p1 = {radius * xf_.scale, 0};
    return p;
}

// ---- canvas -----------------------------------------------------------------------------------

Canvas::Canvas(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      px_(static_cast<size_t>(width_) * height_ * 4, 0.0f) {}

void Canvas::Pop() {
    assert(!stack_.empty());
    // Keeps a surplus Pop harmless when asserts are compiled out.
    if (stack_.empty()) return;
    xf_ = stack_.back();
    stack_.pop_back();
}

void Canvas::Translate(float x, float y) { xf_ = xf_.Then(MakeTranslate(x, y)); }
void Canvas::Rotate(float degrees) { xf_ = xf_.Then(MakeRotate(degrees)); }

void Canvas::Scale(float s) {
    Xform t;
    t.a = t.d = s;
    // The scale is tracked beside the matrix, because distances and gradient radii need it as a
    // single number.
    t.scale = s;
    xf_ = xf_.Then(t);
}

// Mirrors about the current origin; lengths do not change, so the scale is left alone.
void Canvas::FlipX() {
    Xform t;
    t.a = -1;
    xf_ = xf_.Then(t);
}

void Canvas::Fill(const Shape& s, const Paint& p, float soft, Blend blend) {
    // The softness divides in the coverage formula, so it is kept above zero.
    Draw(s, p, Mode::Fill, 0, std::max(soft, 0.25f), {}, blend);
}
void Canvas::Stroke(const Shape& s, float width, const Paint& p) {
    Draw(s, p, Mode::Stroke, width, 1, {}, Blend::Normal);
}
void Canvas::Outline(const Shape& s, float width, const Paint& p) {
    Draw(s, p, Mode::Outline, width, 1, {}, Blend::Normal);
}
void Canvas::Shadow(const Shape& s, float blur, Vec2 offset, const Color& c) {
    Draw(s, c, Mode::Shadow, 0, std::max(blur, 1.0f), offset, Blend::Normal);
}
void Canvas::Glow(const Shape& s, float radius, const Color& c) {
    Draw(s, c, Mode::Glow, radius, 1, {}, Blend::Add);
}

void Canvas::Part(const Shape& s, const Paint& fill, const Color& ink, float inkWidth) {
    // The ink sits under the fill as a grown copy, so neighbouring parts overlap cleanly.
    if (inkWidth > 0) Draw(s, ink, Mode::Fill, -inkWidth, 1, {}, Blend::Normal);
    Draw(s, fill, Mode::Fill, 0, 1, {}, Blend::Normal);
}

// Clips to the shape's padded bounds, classifies tiles by distance, then blends pixel by pixel.
// The coverage formula, the padding and the tile tests describe the same reach for each mode and
// must be changed together, or edges get cut off.
void Canvas::Draw(const Shape& s, const Paint& p, Mode mode, float width, float soft, Vec2 offset, Blend blend) {
    float pad = 2;
    switch (mode) {
        case Mode::Fill: pad += soft + std::max(-width, 0.0f); break;
        case Mode::Stroke: pad += width * 0.5f; break;
        case Mode::Outline: pad += width; break;
        case Mode::Shadow: pad += soft; break;
        case Mode::Glow: pad += width; break;
    }
    int x0 = std::max(0, static_cast<int>(std::floor(s.minX + offset.x - pad)));
    int y0 = std::max(0, static_cast<int>(std::floor(s.minY + offset.y - pad)));
    int x1 = std::min(width_, static_cast<int>(std::ceil(s.maxX + offset.x + pad)));
    int y1 = std::min(height_, static_cast<int>(std::ceil(s.maxY + offset.y + pad)));
    if (x0 >= x1 || y0 >= y1) return;
    const bool solid = p.kind == Paint::Kind::Solid || p.count == 1;
    const Color flat = p.stops[0].color;
    auto coverage = [&](float d) {
        switch (mode) {
            // Coverage is one half exactly on the edge. A softness of 2 runs from full at 1 pixel
            // inside to nothing at 1 pixel outside.
            case Mode::Fill: return Clamp01(0.5f - (d + width) / soft);
            case Mode::Stroke: return Clamp01(0.5f - (std::fabs(d) - width * 0.5f));
            // The first factor ends the band at the given width and the second removes the
            // interior, leaving a ring outside the edge.
            case Mode::Outline: return Clamp01(0.5f - (d - width)) * Clamp01(0.5f + d);
            case Mode::Shadow: {
                float t = Clamp01(0.5f - d / soft);
                return t * t * (3 - 2 * t);
            }
            case Mode::Glow: {
                // Full inside, then a squared fall-off: at half the radius the strength is 0.25.
                float t = d <= 0 ? 1.0f : Clamp01(1 - d / width);
                return t * t;
            }
        }
        return 0.0f;
    };
    auto plot = [&](int x, int y, float cov) {
        float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
        Color c = solid ? flat : p.At(fx, fy);
        float a = c.a * cov;
        float* o = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
        if (blend == Blend::Add) {
            // Colour and alpha are capped alike, so colour stays at or below alpha, as
            // premultiplied storage requires.
            o[0] = std::min(1.0f, o[0] + c.r * a);
            o[1] = std::min(1.0f, o[1] + c.g * a);
            o[2] = std::min(1.0f, o[2] + c.b * a);
            o[3] = std::min(1.0f, o[3] + a);
        } else {
            // Ordinary source-over for premultiplied values: what was there shows through by 1 -
            // a.
            float k = 1 - a;
            o[0] = c.r * a + o[0] * k;
            o[1] = c.g * a + o[1] * k;
            o[2] = c.b * a + o[2] * k;
            o[3] = a + o[3] * k;
        }
    };
    // Tiles far from the edge are wholly outside (skipped) or wholly inside (full coverage), which
    // a signed distance at the tile's centre tells at once; only edge tiles pay per pixel.
    constexpr int kTile = 8;
    // Half the diagonal of an 8-pixel tile is about 5.66, plus one pixel for the antialiased edge.
    // Ellipses get a wider margin because their distance is approximate and could misjudge a tile.
    const float reach = kTile * 0.7072f * (s.kind == Shape::Kind::Ellipse ? 1.6f : 1.0f) + 1.0f;
    for (int ty = y0; ty < y1; ty += kTile) {
        int ty1 = std::min(ty + kTile, y1);
        for (int tx = x0; tx < x1; tx += kTile) {
            int tx1 = std::min(tx + kTile, x1);
            float cx = 0.5f * static_cast<float>(tx + tx1), cy = 0.5f * static_cast<float>(ty + ty1);
            float d = s.Distance(cx - offset.x, cy - offset.y);
            bool outside = false, inside = false;
            switch (mode) {
                case Mode::Fill:
                    outside = d + width > reach + soft;
                    inside = d + width < -(reach + soft);
                    break;
                // Stroke and Outline have no inside shortcut: their bands can be thinner than a
                // tile, so the remaining tiles are measured per pixel.
                case Mode::Stroke: outside = std::fabs(d) - width * 0.5f > reach; break;
                case Mode::Outline: outside = d - width > reach || d < -reach; break;
                case Mode::Shadow:
                    outside = d > reach + soft;
                    inside = d < -(reach + soft);
                    break;
                case Mode::Glow:
                    outside = d > reach + width;
                    inside = d < -reach;
                    break;
            }
            if (outside) continue;
            for (int y = ty; y < ty1; ++y) {
                float fy = static_cast<float>(y) + 0.5f;
                for (int x = tx; x < tx1; ++x) {
                    // The sample point moves against the offset, which shifts the drawn shape by
                    // it.
                    float cov = inside ? 1.0f : coverage(s.Distance(static_cast<float>(x) + 0.5f - offset.x, fy - offset.y));
                    if (cov > 0) plot(x, y, cov);
                }
            }
        }
    }
}

// Varies brightness with smooth value noise, within the given rectangle; a negative x1 or y1 means
// up to the canvas edge. The rectangle is in canvas pixels and ignores the transform.
void Canvas::Grain(float cell, float amount, uint32_t seed, int x0, int y0, int x1, int y1) {
    if (x1 < 0) x1 = width_;
    if (y1 < 0) y1 = height_;
    x0 = std::clamp(x0, 0, width_), x1 = std::clamp(x1, 0, width_);
    y0 = std::clamp(y0, 0, height_), y1 = std::clamp(y1, 0, height_);
    cell = std::max(cell, 1.0f);
    auto lattice = [seed](int i, int j) {
        return static_cast<float>(Hash32(static_cast<uint32_t>(i) * 73856093u ^ static_cast<uint32_t>(j) * 19349663u ^ seed) &
                                  0xffff) / 65535.0f;
    };
    // Lattice values of the two rows around the current pixel row, refreshed when the row crosses a cell.
    const int cells = static_cast<int>(static_cast<float>(width_) / cell) + 3;
    std::vector<float> top(static_cast<size_t>(cells)), bottom(static_cast<size_t>(cells));
    // A row number no pixel can have, so the first pass always fills both lattice rows.
    int row = std::numeric_limits<int>::min();
    for (int y = y0; y < y1; ++y) {
        float gy = static_cast<float>(y) / cell;
        int j = static_cast<int>(std::floor(gy));
        if (j != row) {
            row = j;
            for (int i = 0; i < cells; ++i) top[static_cast<size_t>(i)] = lattice(i, j), bottom[static_cast<size_t>(i)] = lattice(i, j + 1);
        }
        float ty = gy - static_cast<float>(j);
        ty = ty * ty * (3 - 2 * ty);
        for (int x = x0; x < x1; ++x) {
            float gx = static_cast<float>(x) / cell;
            int i = static_cast<int>(gx);
            float tx = gx - static_cast<float>(i);
            tx = tx * tx * (3 - 2 * tx);
            size_t ii = static_cast<size_t>(i);
            float a = top[ii] + (top[ii + 1] - top[ii]) * tx;
            float b = bottom[ii] + (bottom[ii + 1] - bottom[ii]) * tx;
            float n = a + (b - a) * ty;
            // The noise runs from 0 to 1 and is centred here: amount 0.1 gives factors from 0.9 to
            // 1.1. Capping at alpha on the write keeps clear pixels clear.
            float k = 1 + amount * (n * 2 - 1);
            float* o = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
            for (int c = 0; c < 3; ++c) o[c] = std::clamp(o[c] * k, 0.0f, o[3]);
        }
    }
}

// Pastes with bilinear sampling. Position and scale are in canvas pixels; the current transform is
// not applied.
void Canvas::Blit(const Image& img, float x, float y, float scale, float alpha) {
    if (img.Empty() || scale <= 0) return;
    int dx0 = std::max(0, static_cast<int>(std::floor(x)));
    int dy0 = std::max(0, static_cast<int>(std::floor(y)));
    int dx1 = std::min(width_, static_cast<int>(std::ceil(x + img.width * scale)));
    int dy1 = std::min(height_, static_cast<int>(std::ceil(y + img.height * scale)));
    // Clamping repeats the border pixels for lookups just past the picture, and multiplying by
    // alpha before blending keeps hidden colours of clear pixels from bleeding in.
    auto sample = [&img](int sx, int sy, float out[4]) {
        sx = std::clamp(sx, 0, img.width - 1);
        sy = std::clamp(sy, 0, img.height - 1);
        const uint8_t* p = img.At(sx, sy);
        float a = p[3] / 255.0f;
        out[0] = p[0] / 255.0f * a;
        out[1] = p[1] / 255.0f * a;
        out[2] = p[2] / 255.0f * a;
        out[3] = a;
    };
    for (int py = dy0; py < dy1; ++py) {
        // Maps the pixel centre back to source coordinates. At scale 2 and y = 0, row 0 gives 0.5
        // / 2 - 0.5 = -0.25, which lies in the first source row; at scale 1 with whole positions
        // the copy is exact.
        float v = (static_cast<float>(py) + 0.5f - y) / scale - 0.5f;
        if (v < -0.5f || v > img.height - 0.5f) continue;
        int sy = static_cast<int>(std::floor(v));
        float fy = v - static_cast<float>(sy);
        for (int px = dx0; px < dx1; ++px) {
            float u = (static_cast<float>(px) + 0.5f - x) / scale - 0.5f;
            if (u < -0.5f || u > img.width - 0.5f) continue;
            int sx = static_cast<int>(std::floor(u));
            float fx = u - static_cast<float>(sx);
            float a[4], b[4], c[4], d[4];
            sample(sx, sy, a), sample(sx + 1, sy, b), sample(sx, sy + 1, c), sample(sx + 1, sy + 1, d);
            float src[4];
            for (int i = 0; i < 4; ++i) {
                float top = a[i] + (b[i] - a[i]) * fx, bottom = c[i] + (d[i] - c[i]) * fx;
                src[i] = (top + (bottom - top) * fy) * alpha;
            }
            float* o = &px_[(static_cast<size_t>(py) * width_ + px) * 4];
            float k = 1 - src[3];
            for (int i = 0; i < 4; ++i) o[i] = src[i] + o[i] * k;
        }
    }
}

// Overwrites without blending, and premultiplies the colour on the way in.
void Canvas::Clear(const Color& c) {
    for (size_t i = 0; i < px_.size(); i += 4) {
        px_[i] = c.r * c.a;
        px_[i + 1] = c.g * c.a;
        px_[i + 2] = c.b * c.a;
        px_[i + 3] = c.a;
    }
}

void Canvas::Fade(float alpha) {
    // Colour has to shrink along with alpha, so all four channels are scaled.
    for (float& v : px_) v *= alpha;
}

// Visits the whole canvas and not only the shape's bounds, because what lies outside must be
// erased.
void Canvas::Mask(const Shape& s) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float cov = Clamp01(0.5f - s.Distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
            float* o = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
            for (int i = 0; i < 4; ++i) o[i] *= cov;
        }
    }
}

Image Canvas::ToImage(float pivotX, float pivotY) const {
    Image img;
    img.width = width_;
    img.height = height_;
    img.pivotX = pivotX;
    img.pivotY = pivotY;
    img.pixels.resize(px_.size());
    for (size_t i = 0; i < px_.size(); i += 4) {
        float a = px_[i + 3];
        // An alpha this small would round to 0 anyway, and the early exit avoids dividing by zero.
        if (a <= 1.0f / 512) {
            img.pixels[i] = img.pixels[i + 1] = img.pixels[i + 2] = img.pixels[i + 3] = 0;
            continue;
        }
        float inv = 255.0f / a;
        // Undoes the premultiplication: 0.25 at alpha 0.5 gives 127.5, stored as 128. The limit of
        // 255 comes before the added half, so the cast cannot overflow a byte.
        for (int c = 0; c < 3; ++c) img.pixels[i + c] = static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, px_[i + c] * inv)) + 0.5f);
        img.pixels[i + 3] = static_cast<uint8_t>(std::min(1.0f, a) * 255.0f + 0.5f);
    }
    return img;
}

// ---- randomness -------------------------------------------------------------------------------

uint32_t Hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// The state must not be zero, since these steps would then return zero for good.
uint32_t Rng::Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
}

}  // namespace art
