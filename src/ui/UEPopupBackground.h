// The dimming backdrop inside a popup layout: fades to alphaValue when the popup opens and back
// to 0 when it closes. Once faded in it takes the touches meant for what lies beneath (its tap is
// the layout's button wired to the popup's OnClickDarkBackground); once faded out it lets them by.
#pragma once

#include "engine/objects/Behaviour.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/SimpleTweenerEx.h"

class UEPopupBackground : public engine::Behaviour {
public:
    float alphaValue = 0.8f;  // opacity when fully shown
    SimpleTweenerEx alphaTweener;
    TweenLerp<float> alphaTweenValue;
    engine::Weak<engine::CanvasGroup> canvasGroup;  // its own opacity group, found at each Show

    /// Fades in over half of `tweenDuration` (real time), activating the object.
    void Show(float tweenDuration);
    /// Fades out over half of `tweenDuration`; the object stays active.
    void Hide(float tweenDuration);

    template <class V>
    void Reflect(V& v) {
        v.Field("alphaValue", alphaValue, {.min = 0, .max = 1});
    }

protected:
    void Update() override;

private:
    void SetTouchable(bool touchable);
};
