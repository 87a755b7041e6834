/*
 * Passes Begin and Restore on to the listed tweens in order, looping over a copy so a callee may
 * change stweens.
 */
#include "ui/STween.h"

#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(STweenGroup);

void STweenGroup::Begin() {
    for (const auto& tween : std::vector<engine::Weak<STween>>(stweens)) {
        if (tween) tween->Begin();
    }
}

void STweenGroup::Restore() {
    for (const auto& tween : std::vector<engine::Weak<STween>>(stweens)) {
        if (tween) tween->Restore();
    }
}
