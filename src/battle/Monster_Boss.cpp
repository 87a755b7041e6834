/*
 * Adds an effect to the ordinary monster strike and registers the boss classes.
 */
#include "battle/Monster_Boss.h"

#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(Monster_Boss_31001);
ENGINE_REGISTER_COMPONENT(Monster_Boss_31002);
ENGINE_REGISTER_COMPONENT(Monster_Boss_31003);
ENGINE_REGISTER_COMPONENT(Monster_Boss_31004);
ENGINE_REGISTER_COMPONENT(Monster_Boss_31005);

void MonsterBoss::RealAttack() {
    // The base repeats this test, but without it here the effect would play with no target.
    if (!target) return;
    Monster::RealAttack();
    if (engine::ParticleEffect* fx = attackFx.get()) {
        fx->gameObject()->SetActive(true);
        fx->Play();
    }
}
