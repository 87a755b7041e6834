// Scales an object: the whole local scale, or one axis of it.
#pragma once

#include "engine/math/Vector3.h"
#include "ui/STweenBase.h"

class STweenScale : public STweenBase<engine::Vector3> {
public:
    void Restore() override;
    /// Exchanges start and end, so the next Begin() plays backward.
    void Swap();

    template <class V>
    void Reflect(V& v) {
        STweenBase::Reflect(v);
        v.Method("Swap", [this] { Swap(); });
    }

protected:
    void UpdateValue(engine::Vector3 value) override;
};

class STweenScaleX : public STweenBase<float> {
public:
    void Restore() override;

protected:
    void UpdateValue(float value) override;
};

class STweenScaleY : public STweenBase<float> {
public:
    void Restore() override;

protected:
    void UpdateValue(float value) override;
};
