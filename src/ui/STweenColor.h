// Tints an object's UI graphic, or without one its sprite renderer, from one colour to another.
#pragma once

#include "engine/math/Color.h"
#include "ui/STweenBase.h"

namespace engine {
class Graphic;
class SpriteRenderer;
}  // namespace engine

class STweenColor : public STweenBase<engine::Color> {
public:
    void Restore() override;

protected:
    void Start() override;
    void PlayTween() override;
    void UpdateValue(engine::Color value) override;

private:
    engine::Graphic* FindGraphic();
    engine::SpriteRenderer* FindSpriteRenderer();
    engine::Weak<engine::Graphic> graphic_;  // found at the first start (or first play, if earlier)
    engine::Weak<engine::SpriteRenderer> spriteRenderer_;
};
