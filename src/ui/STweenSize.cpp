/*
 * Writes tweened sizes to the rectangle's size delta, looking the rectangle up at each write.
 * Playing goes through the base first, which may restore and then builds the record; the rectangle
 * check follows and is repeated on every play.
 */
#include "ui/STweenSize.h"

#include "base/Debug.h"
#include "engine/objects/RectTransform.h"
#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(STweenSize);
ENGINE_REGISTER_COMPONENT(STweenSizeX);
ENGINE_REGISTER_COMPONENT(STweenSizeY);

// Without a rectangle the members log, keep the tweener running (so the completion still comes)
// and build no record.

void STweenSize::Restore() {
    STweenBase::Restore();
    UpdateValue(start);
}

void STweenSize::PlayTween() {
    STweenBase::PlayTween();
    if (gameObject()->rectTransform() == nullptr) {
        Debug::LogError(kSizeTweenNeedsRect);
        // Must come after the base call, which assigns tweenValue and would otherwise fill it
        // again.
        tweenValue = {};
    }
}

void STweenSize::UpdateValue(engine::Vector2 value) {
    // With restoreBeforeStart set, the base gets here through Restore before PlayTween has checked
    // for a rectangle, so the null test is needed.
    if (auto* rt = gameObject()->rectTransform()) rt->SetSizeDelta(value);
}

void STweenSizeX::Restore() {
    STweenBase::Restore();
    UpdateValue(start);
}

void STweenSizeX::PlayTween() {
    STweenBase::PlayTween();
    if (gameObject()->rectTransform() == nullptr) {
        Debug::LogError(kSizeTweenNeedsRect);
        tweenValue = {};
    }
}

void STweenSizeX::UpdateValue(float value) {
    // Keeps the current height: a size of (200, 80) and a value of 120 give (120, 80).
    if (auto* rt = gameObject()->rectTransform()) rt->SetSizeDelta({value, rt->sizeDelta().y});
}

void STweenSizeY::Restore() {
    STweenBase::Restore();
    UpdateValue(start);
}

void STweenSizeY::PlayTween() {
    STweenBase::PlayTween();
    if (gameObject()->rectTransform() == nullptr) {
        Debug::LogError(kSizeTweenNeedsRect);
        tweenValue = {};
    }
}

void STweenSizeY::UpdateValue(float value) {
    if (auto* rt = gameObject()->rectTransform()) rt->SetSizeDelta({rt->sizeDelta().x, value});
}
