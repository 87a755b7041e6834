// Base of everything a canvas draws: a colour, whether it takes part in pointer ray casts, and
// the geometry it produces in screen pixels.
//
// A canvas's world space is screen pixels (origin bottom-left, y up), so a graphic's world
// corners are where it appears on screen; rotation and scale of any ancestor are included.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/MathJson.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/RectTransform.h"

namespace engine {

class Canvas;

struct UiVertex {
    Vector2 position;  // screen pixels, origin bottom-left
    Vector2 uv;        // texture coordinates, (0,0) = bottom-left of the picture
    Color color;       // straight alpha, before the group alpha
};

/// Triangles of one graphic; `sprite` names the texture (empty = plain colour).
struct UiMesh {
    std::string sprite;
    std::vector<UiVertex> vertices;
    std::vector<int> indices;  // three per triangle
    void Clear() {
        vertices.clear();
        indices.clear();
        sprite.clear();
    }
    /// Adds a quad from four corners (bottom-left, top-left, top-right, bottom-right) and their uvs.
    void AddQuad(const Vector2 (&pos)[4], const Vector2 (&uv)[4], Color color);
};

class Graphic : public Behaviour {
public:
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    /// Extra opacity of this graphic alone (what a fade tween without a canvas group writes).
    float alpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = a; }
    /// Multiplies the colour when drawn; the state tint of a button (colour transitions).
    Color tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }
    /// Whether pointer ray casts can hit it.
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v) { raycastTarget_ = v; }

    RectTransform* rectTransform() const;
    /// The nearest canvas above (or on) this object, or nullptr.
    Canvas* canvas() const;
    /// Screen-pixel corners (bottom-left, top-left, top-right, bottom-right).
    std::array<Vector2, 4> ScreenCorners() const;
    /// True when `screenPoint` lies inside the rectangle (rotation and scale included).
    virtual bool ContainsScreenPoint(Vector2 screenPoint) const;
    /// Appends this graphic's triangles (screen pixels, colours not yet multiplied by alpha()).
    virtual void BuildMesh(UiMesh& mesh) const;

    template <class V>
    void Reflect(V& v) {
        v.Field("color", color_);
        v.Field("raycastTarget", raycastTarget_);
    }

protected:
    Graphic() = default;

    Color color_ = Color::white();
    float alpha_ = 1.0f;
    Color tint_ = Color::white();
    bool raycastTarget_ = true;
};

}  // namespace engine
