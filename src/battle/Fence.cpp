/*
 * Keeps the wall's hit points and drives its looks from them: a hit shakes and tints it, the last
 * hit sinks it, and Init raises it. isDestroyed ties these together, as it tells Init whether the
 * body must rise and the delayed hiding whether the wall is still down.
 */
#include "battle/Fence.h"

#include "battle/BattleHooks.h"
#include "battle/BattleServices.h"
#include "battle/InGameManager.h"
#include "core/Run.h"
#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(Fence);

namespace {
constexpr engine::Color kHitTint{193 / 255.0f, 81 / 255.0f, 65 / 255.0f};  // #C15141
}

void Fence::SetShakeObjectsActive(bool active) {
    for (const auto& tween : shakeTweens) {
        if (STweenPosition* t = tween.get()) t->gameObject()->SetActive(active);
    }
}

void Fence::Init(int64_t hp) {
    curHp = maxHp = hp;
    // A standing wall needs only the new numbers; replaying the rise would make it jump to outPosY
    // first.
    if (!isDestroyed) return;
    if (STweenPositionY* body = bodyTweenPosY.get()) body->Begin(outPosY, inPosY, EasingType::LinearEasing);
    SetShakeObjectsActive(true);
    isDestroyed = false;
    if (engine::GameObject* fx = destroyedFxObj.get()) fx->SetActive(false);
}

int64_t Fence::SetDamage(int64_t damage, float ignoreDefRate) {
    (void)ignoreDefRate;
    // Hits after the fall stop here, which keeps PostFenceDestroyed to one call per fall.
    if (curHp == 0) return 0;
    for (const auto& tween : shakeTweens) {
        if (STweenPosition* t = tween.get()) t->Begin();
    }
    for (const auto& part : meshParts) {
        engine::SpriteRenderer* r = part.get();
        if (r == nullptr) continue;
        r->color = kHitTint;
        // The tint lasts 0.05 s. The weak handle is captured because the sprite may be destroyed
        // before then.
        Run::After(0.05f, [part] {
            if (engine::SpriteRenderer* later = part.get()) later->color = engine::Color::white();
        });
    }
    curHp -= damage;
    if (curHp <= 0) {
        curHp = 0;
        isDestroyed = true;
        if (engine::GameObject* fx = destroyedFxObj.get()) fx->SetActive(true);
        if (InGameManager* manager = Battle()) manager->PostFenceDestroyed(this);
        float duration = 0.0f;
        if (STweenPositionY* body = bodyTweenPosY.get()) {
            body->Begin(inPosY, outPosY, EasingType::LinearEasing);
            duration = body->Duration();
        }
        // The shaking parts vanish halfway down: 0.5 s into a sinking of 1 s.
        Run::After(duration * 0.5f, [self = engine::Weak<Fence>(this)] {
            // A continue may already have raised the fence again.
            if (self && self->isDestroyed) self->SetShakeObjectsActive(false);
        });
    }
    BattleServices::PlaySFX(CharacterFX::sfx_user_wall_hit);
    // Returns the whole hit even when fewer points were left: 100 against 30 gives 100.
    return damage;
}
