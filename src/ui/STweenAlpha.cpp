#include "ui/STweenAlpha.h"

#include "engine/templates/ComponentRegistry.h"
#include "engine/ui/Graphic.h"

ENGINE_REGISTER_COMPONENT(STweenAlpha);

void STweenAlpha::Awake() { canvasGroup_ = GetComponent<engine::CanvasGroup>(); }

void STweenAlpha::Restore() {
    STweenBase::Restore();
    UpdateValue(start);
}

void STweenAlpha::PlayTween() {
    STweenBase::PlayTween();
    // A fade-in must not flash the old opacity for a frame, with or without restoreBeforeStart.
    UpdateValue(start);
}

void STweenAlpha::UpdateValue(float value) {
    if (canvasGroup_) {
        canvasGroup_->SetAlpha(value);
    } else if (auto* graphic = GetComponent<engine::Graphic>()) {
        graphic->SetAlpha(value);
    }
}
