// The fence's hit-point gauge on the HUD: shown over the fence while it is damaged.
#pragma once

#include "engine/objects/Behaviour.h"
#include "engine/templates/Resources.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/RectTransform.h"
#include "engine/ui/Image.h"

class FenceUI : public engine::Behaviour {
public:
    engine::Weak<engine::GameObject> gageObj;  // the gauge
    engine::Weak<engine::Image> gage;          // its fill
    engine::Weak<engine::RectTransform> canvasRect;  // the HUD canvas (none: the canvas above)

    template <class V>
    void Reflect(V& v) {
        v.Field("gageObj", gageObj);
        v.Field("gage", gage);
        v.Field("canvasRect", canvasRect);
    }

protected:
    void LateUpdate() override;
};
