// The five bosses: a monster whose strike also plays the boss's attack effect.
#pragma once

#include "battle/Monster.h"
#include "engine/animation/Animator.h"

/// Shared body of the boss classes; each boss id has its own class for its resource.
class MonsterBoss : public Monster {
public:
    engine::Weak<engine::ParticleEffect> attackFx;  // shown and played on every strike (scene setting)

    void RealAttack() override;

    template <class V>
    void Reflect(V& v) {
        Monster::Reflect(v);
        v.Field("attackFx", attackFx);
    }
};

class Monster_Boss_31001 : public MonsterBoss {};
class Monster_Boss_31002 : public MonsterBoss {};
class Monster_Boss_31003 : public MonsterBoss {};
class Monster_Boss_31004 : public MonsterBoss {};
class Monster_Boss_31005 : public MonsterBoss {};
