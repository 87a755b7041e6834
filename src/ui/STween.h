// Tween components: small behaviours that animate one property of their object, configured in
// the layouts (see STweenBase for the family and docs/ui-framework.md for template fields).
#pragma once

#include <vector>

#include "engine/objects/Behaviour.h"
#include "engine/templates/Resources.h"

/// The common face of every tween component and of STweenGroup.
class STween : public engine::Behaviour {
public:
    /// Plays from the start (with the linked tweens).
    virtual void Begin() {}
    /// Puts the property back at its start value (with the linked tweens).
    virtual void Restore() {}
};

/// Begins and restores several tweens at once.
class STweenGroup : public STween {
public:
    std::vector<engine::Weak<STween>> stweens;  // entries that are gone are skipped

    void Begin() override;
    void Restore() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("stweens", stweens);
        v.Method("Begin", [this] { Begin(); });
        v.Method("Restore", [this] { Restore(); });
    }
};
