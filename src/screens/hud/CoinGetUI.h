// The coins a killed monster pays, rising and fading over the spot where it fell; a pooled label
// that hands itself back once it has risen.
#pragma once

#include <cstdint>

#include "engine/math/Vector3.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/RectTransform.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Text.h"
#include "ui/STweenAlpha.h"
#include "ui/STweenPosition.h"

class CoinGetUI : public engine::Behaviour {
public:
    // ---- layout
    engine::Weak<engine::Text> valueText;
    engine::Weak<STweenAlpha> tweenAlpha;
    engine::Weak<STweenPositionY> tweenPosY;  // the rise, from the projected point upward
    engine::Weak<engine::RectTransform> rectTransform;
    float riseHeight = 70.0f;                 // canvas units of the rise

    // ---- state
    engine::Vector3 target{0, 0, 0};  // the world point the label rose from

    /// Shows `value` over the projection of `position` and starts the fade and the rise.
    void Init(engine::Vector3 position, int64_t value);

    template <class V>
    void Reflect(V& v) {
        v.Field("valueText", valueText);
        v.Field("tweenAlpha", tweenAlpha);
        v.Field("tweenPosY", tweenPosY);
        v.Field("rectTransform", rectTransform);
        v.Field("riseHeight", riseHeight);
    }

private:
    void OnRiseComplete();
};
