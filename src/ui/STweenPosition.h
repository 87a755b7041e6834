// Moves an object: the anchored position of a rectangle, or the local position of a plain
// transform; the X, Y and Z members move one coordinate and keep the others. The rectangle is
// looked up at each write, so a transform turned into a rectangle later is followed.
#pragma once

#include "engine/math/Vector3.h"
#include "engine/objects/RectTransform.h"
#include "ui/STweenBase.h"

class STweenPosition : public STweenBase<engine::Vector3> {
public:
    void Restore() override;

protected:
    void UpdateValue(engine::Vector3 value) override;
};

class STweenPositionX : public STweenBase<float> {
public:
    void Restore() override;

protected:
    void UpdateValue(float value) override;
    /// Game-time runs use the smoothed frame time, so a hitch does not jerk the slide.
    float FrameTime() const override;
};

class STweenPositionY : public STweenBase<float> {
public:
    void Restore() override;

protected:
    void UpdateValue(float value) override;
};

class STweenPositionZ : public STweenBase<float> {
public:
    void Restore() override;

protected:
    void UpdateValue(float value) override;
};
