// The wall the player defends. It has no defence and no regeneration; the level restores it. Its
// fall loses the level (InGameManager::PostFenceDestroyed), reported once.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/BattleMember.h"
#include "battle/ITargetable.h"
#include "engine/objects/Behaviour.h"
#include "engine/templates/Resources.h"
#include "engine/objects/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "ui/STweenPosition.h"

class Fence : public engine::Behaviour, public ITargetable, public BattleMember {
public:
    // ---- scene settings
    float inPosY = 0.0f;     // height of the standing body
    float outPosY = -3.2f;   // height of the sunken, destroyed body
    std::vector<engine::Weak<engine::SpriteRenderer>> meshParts;  // tinted when hit
    std::vector<engine::Weak<STweenPosition>> shakeTweens;        // started on every hit
    engine::Weak<STweenPositionY> bodyTweenPosY;                 // sinks and raises the body
    engine::Weak<engine::GameObject> destroyedFxObj;              // ruin effect while destroyed

    // ---- state
    bool isDestroyed = false;  // from destruction until the next Init
    int64_t curHp = 0, maxHp = 0;

    int64_t CurHp() const { return curHp; }
    int64_t MaxHp() const { return maxHp; }

    /// Full hit points `hp`; a destroyed body rises again.
    void Init(int64_t hp);

    // ---- ITargetable
    /// Takes the full damage (no defence); 0 once down.
    int64_t SetDamage(int64_t damage, float ignoreDefRate) override;
    int64_t SetHeal(int64_t heal) override { return heal; }
    engine::Transform* GetTransform() override { return transform(); }
    int GetId() override { return 0; }
    int GetIndex() override { return 0; }
    bool IsTargetable() override { return curHp > 0; }
    bool IsInvincible() override { return false; }
    float GetHpRate() override { return 0.0f; }
    bool IsBoss() override { return false; }
    void SetStun(float) override {}
    void AddDefDownRate(float) override {}
    void SetSelected(float) override {}

    template <class V>
    void Reflect(V& v) {
        v.Field("inPosY", inPosY);
        v.Field("outPosY", outPosY);
        v.Field("meshParts", meshParts);
        v.Field("shakeTweens", shakeTweens);
        v.Field("bodyTweenPosY", bodyTweenPosY);
        v.Field("destroyedFxObj", destroyedFxObj);
    }

private:
    void SetShakeObjectsActive(bool active);
};
