/*
 * Tracks the indicator through one static weak handle, cleared as soon as hiding starts, so a show
 * during the fade-out creates a new indicator.
 */
#include "screens/common/LoadingPop.h"

#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(LoadingPop);

void LoadingPop::ShowPopup() {
    if (current) return;
    LoadingPop* pop = GetInstantiateComponent<LoadingPop>("UI/Popups/LoadingPop");
    if (pop == nullptr) return;
    current = pop;
    pop->Show(DEFAULT_TWEEN_DURATION, false);
}

void LoadingPop::HidePopup() {
    if (!current) return;
    current->Hide(DEFAULT_TWEEN_DURATION, false);
    current.reset();
}
