// A picture or a plain colour in a rectangle: simple (stretched), sliced (9-slice borders keep
// their size, for panels) or filled (a gauge: horizontal, vertical or radial by fillAmount).
#pragma once

#include <string>

#include "base/Enum.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image final : public Graphic {
public:
    BASE_NESTED_ENUM(Type, int32_t, Simple = 0, Sliced = 1, Filled = 3)
    BASE_NESTED_ENUM(FillMethod, int32_t, Horizontal = 0, Vertical = 1, Radial360 = 4)
    /// fillOrigin values: Horizontal Left = 0 / Right = 1; Vertical Bottom = 0 / Top = 1;
    /// Radial360 Bottom = 0, Right = 1, Top = 2, Left = 3.

    const std::string& sprite() const { return sprite_; }
    /// Picture by name (see Sprites); empty = plain colour.
    void SetSprite(std::string name) { sprite_ = std::move(name); }
    Type type() const { return type_; }
    void SetType(Type t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int o) { fillOrigin_ = o; }
    /// 0..1 (clamped).
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float f);
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool v) { fillClockwise_ = v; }
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool v) { preserveAspect_ = v; }
    /// Sliced borders are the picture's border pixels divided by this, in canvas units.
    float pixelsPerUnitMultiplier() const { return borderScale_; }

    /// Resizes the rectangle to the picture's pixel size (no-op without a known picture).
    void SetNativeSize();

    void BuildMesh(UiMesh& mesh) const override;

    template <class V>
    void Reflect(V& v) {
        Graphic::Reflect(v);
        v.Field("sprite", sprite_);
        v.Field("type", type_, {.asName = true});
        v.Field("fillMethod", fillMethod_, {.asName = true});
        v.Field("fillOrigin", fillOrigin_, {.min = 0, .max = 3});
        v.Field("fillAmount", fillAmount_, {.min = 0, .max = 1});
        v.Field("fillClockwise", fillClockwise_);
        v.Field("preserveAspect", preserveAspect_);
        v.Field("pixelsPerUnitMultiplier", borderScale_, {.min = 0.01});
        v.Method("SetNativeSize", [this] { SetNativeSize(); });
    }

private:
    std::string sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
    float borderScale_ = 1.0f;
};

}  // namespace engine
