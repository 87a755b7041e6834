/*
 * Writes the tweened colour to the object's graphic, or to its sprite renderer when no graphic is
 * found. Both lookups are kept in weak references and repeated while those are empty.
 */
#include "ui/STweenColor.h"

#include "engine/templates/ComponentRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"

ENGINE_REGISTER_COMPONENT(STweenColor);

engine::Graphic* STweenColor::FindGraphic() {
    // Code often begins a colour tween in the frame it creates the object, before Start.
    if (!graphic_) graphic_ = GetComponent<engine::Graphic>();
    return graphic_.get();
}

void STweenColor::Start() { FindGraphic(); }

engine::SpriteRenderer* STweenColor::FindSpriteRenderer() {
    if (!spriteRenderer_) spriteRenderer_ = GetComponent<engine::SpriteRenderer>();
    return spriteRenderer_.get();
}

void STweenColor::Restore() {
    STweenBase::Restore();
    UpdateValue(start);
}

void STweenColor::PlayTween() {
    STweenBase::PlayTween();
    // The base restores only when restoreBeforeStart is set; this write puts start on the target
    // either way, before the next Update.
    UpdateValue(start);
}

void STweenColor::UpdateValue(engine::Color value) {
    if (auto* graphic = FindGraphic()) {
        graphic->SetColor(value);
    } else if (auto* sprite = FindSpriteRenderer()) {
        sprite->color = value;
    }
}
