// Turns an object by euler angles in degrees, interpolated as a vector (so 0 -> 720 spins twice).
#pragma once

#include "engine/math/Vector3.h"
#include "ui/STweenBase.h"

class STweenRotate : public STweenBase<engine::Vector3> {
public:
    void Restore() override;

protected:
    void PlayTween() override;
    void UpdateValue(engine::Vector3 value) override;
};
