// Fades an object: the alpha of its opacity group, or without one the graphic's own alpha.
#pragma once

#include "engine/ui/CanvasGroup.h"
#include "ui/STweenBase.h"

class STweenAlpha : public STweenBase<float> {
public:
    void Restore() override;

protected:
    void Awake() override;
    void PlayTween() override;
    void UpdateValue(float value) override;

private:
    engine::Weak<engine::CanvasGroup> canvasGroup_;  // found when the object is created
};
