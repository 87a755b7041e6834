/*
 * Builds the triangles of a picture or plain colour in the rectangle's local space, then moves
 * them to screen pixels in one last step. BuildMesh first settles the picture and the
 * aspect-corrected rectangle, then takes one of three paths: nine-slice cells, a partial fill, or
 * a single stretched quad. Each path fills the same local vertex and index lists, which Emit
 * transforms and appends to the mesh.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/ui/Sprites.h"

namespace engine {

namespace {

struct LocalVertex {
    Vector2 pos;
    Vector2 uv;
};

// The indices in idx count from the start of verts, so they are shifted by the number of vertices
// the mesh already holds.
void Emit(UiMesh& mesh, const RectTransform& rt, const std::vector<LocalVertex>& verts, const std::vector<int>& idx,
          Color color) {
    int base = static_cast<int>(mesh.vertices.size());
    for (const LocalVertex& v : verts) mesh.vertices.push_back({rt.TransformPoint(v.pos).xy(), v.uv, color});
    for (int i : idx) mesh.indices.push_back(base + i);
}

void Quad(std::vector<LocalVertex>& v, std::vector<int>& idx, Rect r, Rect uv) {
    int b = static_cast<int>(v.size());
    v.push_back({{r.xMin(), r.yMin()}, {uv.xMin(), uv.yMin()}});
    v.push_back({{r.xMin(), r.yMax()}, {uv.xMin(), uv.yMax()}});
    v.push_back({{r.xMax(), r.yMax()}, {uv.xMax(), uv.yMax()}});
    v.push_back({{r.xMax(), r.yMin()}, {uv.xMax(), uv.yMin()}});
    idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}

/// Where the ray from the centre at `deg` leaves the square [-1,1]^2.
Vector2 SquareEdge(float deg) {
    float a = deg * Mathf::Deg2Rad;
    float c = std::cos(a), s = std::sin(a);
    // Dividing by the larger component puts the point on the square's edge: 45 degrees gives (1,
    // 1), -90 gives (0, -1). Sine and cosine are never both zero, so m is not zero either.
    float m = std::max(std::fabs(c), std::fabs(s));
    return {c / m, s / m};
}

}  // namespace

void Image::SetFillAmount(float f) { fillAmount_ = Mathf::Clamp01(f); }

void Image::SetNativeSize() {
    auto view = Sprites::Find(sprite_);
    RectTransform* rt = rectTransform();
    if (!view || rt == nullptr) return;
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, static_cast<float>(view->width));
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, static_cast<float>(view->height));
}

void Image::BuildMesh(UiMesh& mesh) const {
    RectTransform* rt = rectTransform();
    if (rt == nullptr) return;
    Rect r = rt->rect();
    std::optional<ImageView> view = sprite_.empty() ? std::nullopt : Sprites::Find(sprite_);
    // A name that Sprites does not find draws as plain colour, just like an empty name.
    mesh.sprite = view ? sprite_ : std::string();
    std::vector<LocalVertex> v;
    std::vector<int> idx;
    const Rect fullUv(0, 0, 1, 1);

    if (preserveAspect_ && view && type_ != Type::Sliced) {
        float aspect = static_cast<float>(view->width) / static_cast<float>(view->height);
        // The rectangle shrinks along its excess side and stays centred. A 200x100 picture (aspect
        // 2) in a 300x100 rectangle becomes 200 wide and moves 50 to the right; in a 100x100 one
        // it becomes 50 high and moves up 25. The 1e-6 keeps a zero height from dividing by zero.
        if (r.width / std::max(r.height, 1e-6f) > aspect) {
            float w = r.height * aspect;
            r = Rect(r.x + (r.width - w) * 0.5f, r.y, w, r.height);
        } else {
            float h = r.width / aspect;
            r = Rect(r.x, r.y + (r.height - h) * 0.5f, r.width, h);
        }
    }

    // A sliced image without a picture or without borders falls through to the plain quad at the
    // end.
    if (type_ == Type::Sliced && view && view->sliced()) {
        float w = static_cast<float>(view->width), h = static_cast<float>(view->height);
        float s = 1.0f / borderScale_;
        float l = view->border[0] * s, b = view->border[1] * s, rr = view->border[2] * s, t = view->border[3] * s;
        // Borders wider than the rectangle shrink together so the panel never folds over.
        float fx = (l + rr) > r.width ? r.width / (l + rr) : 1.0f;
        float fy = (b + t) > r.height ? r.height / (b + t) : 1.0f;
        l *= fx, rr *= fx, b *= fy, t *= fy;
        float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rr, r.xMax()};
        float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
        // Texture coordinates use the unscaled borders: with a borderScale_ of 2, a 20 pixel
        // border is drawn 10 units wide but still shows all 20 pixels.
        float us[4] = {0, view->border[0] / w, 1 - view->border[2] / w, 1};
        float vs[4] = {0, view->border[1] / h, 1 - view->border[3] / h, 1};
        for (int yi = 0; yi < 3; ++yi)
            for (int xi = 0; xi < 3; ++xi) {
                // Cells without area are skipped, such as the middle column when two borders of 30
                // have shrunk to 20 each in a rectangle 40 wide.
                if (xs[xi + 1] <= xs[xi] || ys[yi + 1] <= ys[yi]) continue;
                Quad(v, idx, Rect::MinMaxRect(xs[xi], ys[yi], xs[xi + 1], ys[yi + 1]),
                     Rect::MinMaxRect(us[xi], vs[yi], us[xi + 1], vs[yi + 1]));
            }
    } else if (type_ == Type::Filled) {
        float f = fillAmount_;
        if (f <= 0.0f) return;
        if (fillMethod_ == FillMethod::Horizontal) {
            float w = r.width * f;
            // The picture is cropped, not squeezed: width 200 at fill 0.25 from origin 1 draws the
            // right 50 units with u from 0.75 to 1.
            float x0 = fillOrigin_ == 1 ? r.xMax() - w : r.xMin();
            float u0 = fillOrigin_ == 1 ? 1 - f : 0;
            Quad(v, idx, Rect(x0, r.y, w, r.height), Rect(u0, 0, f, 1));
        } else if (fillMethod_ == FillMethod::Vertical) {
            float h = r.height * f;
            float y0 = fillOrigin_ == 1 ? r.yMax() - h : r.yMin();
            float v0 = fillOrigin_ == 1 ? 1 - f : 0;
            Quad(v, idx, Rect(r.x, y0, r.width, h), Rect(0, v0, 1, f));
        } else {
            static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
            float start = kStart[std::clamp(fillOrigin_, 0, 3)];
            float sweep = 360.0f * f * (fillClockwise_ ? -1.0f : 1.0f);
            std::vector<float> angles{start};
            // Square corners passed on the way keep the outline straight (starts are never corners).
            float end = start + sweep;
            // The nearest square corner below the start angle. From -90 it is -135, so a clockwise
            // half fill, ending at -270, collects -90, -135, -225, -270: the left half.
            // Counter-clockwise, the first corner passed is 90 higher, at -45.
            float below = 45.0f + 90.0f * std::floor((start - 45.0f) / 90.0f);
            if (fillClockwise_) {
                for (float a = below; a > end; a -= 90.0f) angles.push_back(a);
            } else {
                for (float a = below + 90.0f; a < end; a += 90.0f) angles.push_back(a);
            }
            angles.push_back(start + sweep);
            Vector2 c = r.center();
            auto toLocal = [&](Vector2 n) -> LocalVertex {
                return {{c.x + n.x * r.width * 0.5f, c.y + n.y * r.height * 0.5f}, {(n.x + 1) * 0.5f, (n.y + 1) * 0.5f}};
            };
            v.push_back({c, {0.5f, 0.5f}});
            for (float a : angles) v.push_back(toLocal(SquareEdge(a)));
            // A fan around the centre, vertex 0: the four angles of that half fill give three
            // triangles.
            for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
        }
    } else {
        Quad(v, idx, r, fullUv);
    }
    Emit(mesh, *rt, v, idx, color_);
}

}  // namespace engine
