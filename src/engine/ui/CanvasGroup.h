// An opacity group: multiplies the alpha of every graphic below it and decides whether that part
// of the tree takes pointer ray casts and whether its selectables (buttons, fields) react.
// Nested groups multiply (alpha) and combine with AND (the two flags) down the tree, unless a
// group sets ignoreParentGroups.
#pragma once

#include "engine/objects/Behaviour.h"

namespace engine {

class CanvasGroup final : public Behaviour {
public:
    float alpha = 1.0f;           // 0..1
    bool interactable = true;     // selectables below react to the pointer
    bool blocksRaycasts = true;   // false: ray casts pass through everything below
    bool ignoreParentGroups = false;

    float GetAlpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }

    /// Effective values for the graphics below `node` (its own groups included); groups of
    /// disabled components and inactive objects do not count.
    struct Effect {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectAt(const GameObject& node);

    template <class V>
    void Reflect(V& v) {
        v.Field("alpha", alpha, {.min = 0, .max = 1});
        v.Field("interactable", interactable);
        v.Field("blocksRaycasts", blocksRaycasts);
        v.Field("ignoreParentGroups", ignoreParentGroups);
    }
};

}  // namespace engine
