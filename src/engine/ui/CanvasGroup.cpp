/*
 * Folds the enabled groups on a node and its ancestors into one effect.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/objects/GameObject.h"

namespace engine {

CanvasGroup::Effect CanvasGroup::EffectAt(const GameObject& node) {
    Effect e;
    for (const GameObject* o = &node; o != nullptr; o = o->parent()) {
        bool stop = false;
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            e.alpha *= g->alpha;
            e.interactable = e.interactable && g->interactable;
            e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
            stop = stop || g->ignoreParentGroups;
        }
        // Checked after the object's last group, so they all count; nested alphas of 0.5 and 0.5
        // give 0.25.
        if (stop) break;
    }
    return e;
}

}  // namespace engine
