// Resizes a rectangle element (its size delta): both sides, or only the width or the height.
#pragma once

#include "engine/math/Vector2.h"
#include "ui/STweenBase.h"

/// The error the size members log when their object has no rectangle.
inline constexpr const char* kSizeTweenNeedsRect = "STweenSize needs a RectTransform on its object";

class STweenSize : public STweenBase<engine::Vector2> {
public:
    void Restore() override;

protected:
    void PlayTween() override;
    void UpdateValue(engine::Vector2 value) override;
};

class STweenSizeX : public STweenBase<float> {
public:
    void Restore() override;

protected:
    void PlayTween() override;
    void UpdateValue(float value) override;
};

class STweenSizeY : public STweenBase<float> {
public:
    void Restore() override;

protected:
    void PlayTween() override;
    void UpdateValue(float value) override;
};
