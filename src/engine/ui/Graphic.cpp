/*
 * Gives a graphic its default shape: one coloured quad over the four corners of its RectTransform,
 * and a hit test against the same rectangle. The transform is read on each call and nothing is
 * cached. Without a RectTransform the hit test fails.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"

namespace engine {

void UiMesh::AddQuad(const Vector2 (&pos)[4], const Vector2 (&uv)[4], Color color) {
    // Indices start from the vertices already present, so quads can be appended: a second quad
    // gets 4, 5, 6 and 4, 6, 7.
    int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 4; ++i) vertices.push_back({pos[i], uv[i], color});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

RectTransform* Graphic::rectTransform() const { return gameObject() ? gameObject()->rectTransform() : nullptr; }

Canvas* Graphic::canvas() const { return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr; }

std::array<Vector2, 4> Graphic::ScreenCorners() const {
    std::array<Vector2, 4> out{};
    RectTransform* rt = rectTransform();
    if (rt == nullptr) return out;
    auto world = rt->GetWorldCorners();
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = world[static_cast<size_t>(i)].xy();
    return out;
}

bool Graphic::ContainsScreenPoint(Vector2 screenPoint) const {
    RectTransform* rt = rectTransform();
    if (rt == nullptr) return false;
    // The point is brought into local space, so a rotated or scaled rectangle can still be tested
    // as an upright box.
    Vector3 local = rt->InverseTransformPoint(Vector3(screenPoint.x, screenPoint.y, rt->position().z));
    Rect r = rt->rect();
    // Inclusive on both edges so a point on a shared border hits the top-most neighbour.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

void Graphic::BuildMesh(UiMesh& mesh) const {
    auto c = ScreenCorners();
    Vector2 pos[4] = {c[0], c[1], c[2], c[3]};
    Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    mesh.AddQuad(pos, uv, color_);
}

}  // namespace engine
