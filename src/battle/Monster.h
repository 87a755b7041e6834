// A monster walking to the fence line and striking the fence. The damage rule and death are here;
// the level counts the death (InGameManager::PostMonsterDeath).
#pragma once

#include "battle/Character.h"
#include "engine/objects/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "player/MonsterData.h"

class Monster : public Character {
public:
    engine::Weak<engine::SpriteRenderer> mesh;  // the body's picture, tinted on hits (scene setting)
    MonsterData data;

    const MonsterData& Data() const { return data; }

    void Init(const MonsterData& monsterData);

    // ---- ITargetable
    /// At least ceil(damage / 100); otherwise damage minus the (modified) defence.
    int64_t SetDamage(int64_t damage, float ignoreDefRate) override;
    int64_t SetHeal(int64_t heal) override;
    int GetId() override { return data.id; }
    bool IsTargetable() final;
    /// IsTargetable for this monster standing at `position` against the line `limit`, for
    /// searches over every monster that read each position once.
    bool TargetableAt(const engine::Vector3& position, float limit) const {
        return state != CharacterState::DIE && position.z < limit;
    }
    /// The line monsters must be nearer than (in z) to be targeted (its battle's).
    float TargetableLimit() const;
    float GetHpRate() override;
    bool IsBoss() override;

    /// The line it walks to and strikes the fence from (its battle's).
    float FenceLine() const;
    void FindTarget() override;
    float GetAttackSpeed() override;
    void ResetAttackTime() override;
    void Move() override;
    void RealAttack() override;

    /// The damage dealt for a hit of `damage` on defence `def` (after the rate modifiers).
    static int64_t DamageDealt(int64_t damage, int64_t def, float ignoreDefRate);

    template <class V>
    void Reflect(V& v) {
        Character::Reflect(v);
        v.Field("mesh", mesh);
    }

protected:
    /// Death is tested after every per-frame step.
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::Routine PlayDie();

    bool inited_ = false;  // Init ran: death is only tested on a monster that has hit points
};
