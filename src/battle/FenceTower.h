// The tower on the fence: every 2 s of game time it shoots the nearest monster within the fence
// range, whatever its depth.
#pragma once

#include "battle/BattleMember.h"
#include "battle/ITargetable.h"
#include "engine/objects/Behaviour.h"
#include "engine/templates/Resources.h"

class ShootAttack;

class FenceTower : public engine::Behaviour, public BattleMember {
public:
    static constexpr float ATTACK_INTERVAL = 2.0f;  // seconds between shots
    static constexpr float PROJECTILE_SPEED = 30.0f;

    engine::Weak<ShootAttack> shootAttack;
    TargetRef target;
    float attackTime = 0.0f;  // seconds until the next shot

    template <class V>
    void Reflect(V& v) {
        v.Field("shootAttack", shootAttack);
    }

protected:
    void Update() override;

private:
    void FindTarget();
    void Attack();
};
