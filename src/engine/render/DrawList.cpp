/*
 * Turns the loaded scene into a flat list of draw commands in painting order. Each camera in turn
 * adds an optional clear, then its billboards and quads sorted by sorting order and distance; the
 * UI graphics follow on top, each mesh before its text. Positions are projected to screen pixels
 * here, so the commands hold no world coordinates. A camera's clear and leading quads are also
 * recorded as a backdrop with a content hash; it refers to commands by index, so the list must not
 * be reordered afterwards.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <type_traits>

#include "engine/objects/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawOrder.h"

namespace engine {

namespace {

// One sortable entry: exactly one of sprite and quad is set, and AddWorld branches on that.
struct WorldItem {
    int sortingOrder = 0;
    float depth = 0;  // along the camera's forward axis
    size_t order = 0; // hierarchy position
    const SpriteRenderer* sprite = nullptr;
    const QuadRenderer* quad = nullptr;
};

// Fails for a point nearer than the near plane or beyond the far plane; out is then left
// unwritten.
bool Project(const Camera& cam, Vector3 world, DrawVertex& out, Vector2 uv, Color color) {
    Vector3 s = cam.WorldToScreenPoint(world);
    if (s.z < cam.nearClipPlane || s.z > cam.farClipPlane) return false;
    out = {{s.x, s.y}, uv, color};
    return true;
}

// Builds the quad along the camera's right and up axes, so it faces the camera whatever the
// object's own rotation; scale only sets its size.
void AddBillboard(DrawList& out, const Camera& cam, const SpriteRenderer& sr, const Rect& clip) {
    auto view = Sprites::Find(sr.sprite);
    if (!view) return;
    Transform* t = sr.transform();
    Vector3 scale = t->lossyScale();
    float w = static_cast<float>(view->width) / sr.pixelsPerUnit * scale.x;
    float h = static_cast<float>(view->height) / sr.pixelsPerUnit * scale.y;
    Vector3 right = cam.transform()->right(), up = cam.transform()->up();
    Vector3 p = t->position();
    // Places the pivot at the object's position: with w = 2 and pivot.x = 0.25, x runs from -0.5
    // to 1.5.
    float x0 = -view->pivot.x * w, x1 = x0 + w, y0 = -view->pivot.y * h, y1 = y0 + h;
    float u0 = sr.flipX ? 1.0f : 0.0f, u1 = 1.0f - u0, v0 = sr.flipY ? 1.0f : 0.0f, v1 = 1.0f - v0;
    DrawCommand c;
    c.texture = DrawCommand::Texture::Sprite;
    c.name = sr.sprite;
    c.clip = clip;
    c.sourceId = sr.instanceId().index;
    c.vertices.resize(4);
    const Vector3 corners[4] = {p + right * x0 + up * y0, p + right * x0 + up * y1, p + right * x1 + up * y1,
                                p + right * x1 + up * y0};
    const Vector2 uvs[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    for (int i = 0; i < 4; ++i)
        if (!Project(cam, corners[i], c.vertices[static_cast<size_t>(i)], uvs[i], sr.color)) return;
    c.indices = {0, 1, 2, 0, 2, 3};
    out.commands.push_back(std::move(c));
    ++out.worldSprites;
}

/// Grid lines from 0 to `tiles` that include every whole tile edge and at least `minCells` cells,
/// so each cell maps to one tile and the affine texturing of each stays close to perspective.
std::vector<float> Breaks(float tiles, int minCells) {
    // The set sorts the lines and merges equal ones: 2.5 tiles with 4 cells give 0, 0.625, 1,
    // 1.25, 1.875, 2 and 2.5.
    std::set<float> b{0.0f, tiles};
    for (int i = 1; static_cast<float>(i) < tiles; ++i) b.insert(static_cast<float>(i));
    for (int i = 1; i < minCells; ++i) b.insert(tiles * static_cast<float>(i) / static_cast<float>(minCells));
    return {b.begin(), b.end()};
}

void AddQuad(DrawList& out, const Camera& cam, const QuadRenderer& q, const Rect& clip) {
    Transform* t = q.transform();
    DrawCommand c;
    bool textured = !q.sprite.empty() && Sprites::Find(q.sprite).has_value();
    c.texture = textured ? DrawCommand::Texture::Sprite : DrawCommand::Texture::None;
    c.name = textured ? q.sprite : std::string();
    c.clip = clip;
    c.sourceId = q.instanceId().index;
    // Keeps the divisions by tx and ty below finite when a tiling is zero or negative.
    float tx = std::max(q.tiling.x, 0.0001f), ty = std::max(q.tiling.y, 0.0001f);
    std::vector<float> us = Breaks(tx, 16), vs = Breaks(ty, 24);
    for (size_t j = 0; j + 1 < vs.size(); ++j) {
        for (size_t i = 0; i + 1 < us.size(); ++i) {
            // The small offset keeps a line that rounding put just under a whole number in the
            // tile it starts; otherwise the cell would take its texture from the tile before.
            float tileU = std::floor(us[i] + 1e-4f), tileV = std::floor(vs[j] + 1e-4f);
            float uu[2] = {us[i], us[i + 1]}, vv[2] = {vs[j], vs[j + 1]};
            DrawVertex v[4];
            bool ok = true;
            const int order[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (int k = 0; k < 4 && ok; ++k) {
                float u = uu[order[k][0]], w = vv[order[k][1]];
                Vector3 local{(u / tx - 0.5f) * q.size.x, (w / ty - 0.5f) * q.size.y, 0};
                // Texture coordinates restart in each tile: a cell from 2 to 2.5 maps to 0 to 0.5.
                ok = Project(cam, t->TransformPoint(local), v[k], {u - tileU, w - tileV}, q.color);
            }
            // Only a cell with a corner outside the depth range is lost, so ground reaching behind
            // the camera still shows its remaining cells.
            if (!ok) continue;
            int base = static_cast<int>(c.vertices.size());
            c.vertices.insert(c.vertices.end(), std::begin(v), std::end(v));
            c.indices.insert(c.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    if (!c.vertices.empty()) out.commands.push_back(std::move(c));
}

/// FNV-1a, a word at a time, over what decides a command's pixels.
class Hasher {
public:
    template <class T>
    void Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&value, sizeof value);
    }
    template <class T>
    void AddAll(const std::vector<T>& values) {
        // The length goes in first, so moving an element from one field to the next changes the
        // hash input.
        Add(values.size());
        if (!values.empty()) Bytes(values.data(), values.size() * sizeof(T));
    }
    void Add(const std::string& text) {
        Add(text.size());
        Bytes(text.data(), text.size());
    }
    uint64_t value() const { return h_; }

private:
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; n >= 8; n -= 8, p += 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            h_ = (h_ ^ word) * 1099511628211ull;
        }
        for (; n > 0; --n, ++p) h_ = (h_ ^ *p) * 1099511628211ull;
    }
    uint64_t h_ = 14695981039346656037ull;
};

uint64_t BackdropKey(const DrawList& out, const DrawBackdrop& b) {
    Hasher h;
    // Ties the key to the sprite generation, so the key changes with it even when the commands are
    // identical.
    h.Add(Sprites::generation());
    for (size_t i = b.first; i < b.first + b.count; ++i) {
        const DrawCommand& c = out.commands[i];
        h.Add(c.kind);
        h.Add(c.clearColor);
        h.Add(c.area);
        h.Add(c.texture);
        h.Add(c.name);
        h.AddAll(c.vertices);
        h.AddAll(c.indices);
        h.Add(c.clip.has_value());
        if (c.clip) h.Add(*c.clip);
    }
    return h.value();
}

void AddWorld(DrawList& out, const Camera& cam) {
    Rect clip = cam.pixelRect();
    DrawBackdrop backdrop{out.commands.size(), 0, clip, 0};
    if (cam.clearFlags == Camera::ClearFlags::SolidColor) {
        DrawCommand clear;
        clear.kind = DrawCommand::Kind::Clear;
        clear.clearColor = cam.backgroundColor;
        clear.area = clip;
        out.commands.push_back(std::move(clear));
    }
    std::vector<WorldItem> items;
    auto visible = [&](const Behaviour& b) {
        // Bit n of the mask stands for layer n, so a mask of 5 shows layers 0 and 2.
        return b.isActiveAndEnabled() && ((cam.cullingMask >> b.gameObject()->layer()) & 1u) != 0;
    };
    for (SpriteRenderer* s : FindObjectsOfType<SpriteRenderer>(false)) {
        if (!visible(*s) || s->sprite.empty()) continue;
        // items.size() numbers the entries as they are gathered, sprites before quads, which
        // settles ties in the sort.
        items.push_back({s->sortingOrder, cam.WorldToCameraPoint(s->transform()->position()).z, items.size(), s, nullptr});
    }
    for (QuadRenderer* q : FindObjectsOfType<QuadRenderer>(false)) {
        if (!visible(*q)) continue;
        items.push_back({q->sortingOrder, cam.WorldToCameraPoint(q->transform()->position()).z, items.size(), nullptr, q});
    }
    std::sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.depth != b.depth) return a.depth > b.depth;  // far first
        return a.order < b.order;
    });
    // Without a clear, earlier drawing could show through, so no backdrop is started.
    bool leading = cam.clearFlags == Camera::ClearFlags::SolidColor;
    for (const WorldItem& it : items) {
        leading = leading && it.quad != nullptr;
        if (it.sprite) AddBillboard(out, cam, *it.sprite, clip);
        else AddQuad(out, cam, *it.quad, clip);
        // Grows until the first billboard in sorted order: clear, quad, quad, billboard, quad ends
        // with a count of 3 when both leading quads produced commands.
        if (leading) backdrop.count = out.commands.size() - backdrop.first;
    }
    // A clear alone is cheaper drawn than copied.
    if (backdrop.count > 1) {
        backdrop.key = BackdropKey(out, backdrop);
        out.backdrops.push_back(backdrop);
    }
}

void AddText(DrawList& out, const Text& text, const UiDrawItem& item, Color tint) {
    const TextLayout& layout = text.Layout();
    if (layout.lines.empty() || layout.pixelSize <= 0) return;
    RectTransform* rt = text.rectTransform();
    // Transforming the origin and two unit steps captures the rect's rotation and scale on screen.
    Vector2 o = rt->TransformPoint(Vector3{}).xy();
    Vector2 ax = rt->TransformPoint(Vector3{1, 0, 0}).xy() - o;
    Vector2 down = rt->TransformPoint(Vector3{0, -1, 0}).xy() - o;
    float unit = ax.magnitude();
    // Rasterizes at the on-screen size to stay sharp: layout size 20 at scale 1.5 gives raster 30
    // and textScale 0.667, so one raster pixel spans 1.5 * 0.667 = 1 screen pixel.
    int raster = static_cast<int>(std::lround(static_cast<float>(layout.pixelSize) * unit));
    if (raster < 2) return;  // a popup scaled to nothing shows no text
    // Caps the raster; scale is computed afterwards, so larger text keeps its size and is
    // stretched instead.
    raster = std::min(raster, 512);
    float scale = static_cast<float>(layout.pixelSize) / static_cast<float>(raster);
    for (const TextLine& line : layout.lines) {
        for (const TextRun& run : line.runs) {
            if (run.text.empty()) continue;
            DrawCommand c;
            c.texture = DrawCommand::Texture::Text;
            c.name = run.text;
            c.font = text.font();
            c.pixelSize = raster;
            Vector2 local{line.x + run.x, line.baseline + layout.ascent};
            c.textOrigin = rt->TransformPoint(local).xy();
            c.textAxisX = ax;
            c.textAxisDown = down;
            c.textScale = scale;
            Color col = run.color * tint;
            col.a *= item.alpha;
            c.textColor = col;
            c.clip = item.clip;
            c.sourceId = text.instanceId().index;
            out.commands.push_back(std::move(c));
            ++out.texts;
        }
    }
}

void AddUi(DrawList& out) {
    UiMesh mesh;
    for (const UiDrawItem& item : CollectUiDrawItems()) {
        if (item.hiddenByMask || item.alpha <= 0.0f) continue;
        const Graphic& g = *item.graphic;
        Color tint = g.tint();
        // The mesh is reused across items, so leftovers of the last one must go before building.
        mesh.Clear();
        g.BuildMesh(mesh);
        if (!mesh.indices.empty()) {
            DrawCommand c;
            c.texture = mesh.sprite.empty() ? DrawCommand::Texture::None : DrawCommand::Texture::Sprite;
            c.name = mesh.sprite;
            c.clip = item.clip;
            c.sourceId = g.instanceId().index;
            c.vertices.reserve(mesh.vertices.size());
            for (const UiVertex& v : mesh.vertices) {
                Color col = v.color * tint;
                col.a *= item.alpha;
                c.vertices.push_back({v.position, v.uv, col});
            }
            c.indices = mesh.indices;
            out.commands.push_back(std::move(c));
        }
        // Runs even when the mesh is empty, and comes after it so that the glyphs lie on top.
        if (auto* text = dynamic_cast<const Text*>(&g)) AddText(out, *text, item, tint);
        ++out.uiGraphics;
    }
}

}  // namespace

void BuildDrawList(DrawList& out, int width, int height) {
    out.commands.clear();
    out.backdrops.clear();
    // The size is only recorded here; cameras project with Screen's size, so callers must pass
    // matching values.
    out.width = width;
    out.height = height;
    out.worldSprites = out.uiGraphics = out.texts = 0;
    for (Camera* cam : Camera::allCameras()) AddWorld(out, *cam);
    AddUi(out);
}

}  // namespace engine
