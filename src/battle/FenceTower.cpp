/*
 * Picks a target afresh each frame, fires through the ShootAttack launcher when the timer has run
 * out, and deals the damage in the launcher's hit callback. Range and attack are read from
 * DataManager when needed, so a changed value counts without any further call.
 */
#include "battle/FenceTower.h"

#include "battle/InGameManager.h"
#include "battle/Monster.h"
#include "battle/ObjectPoolManager.h"
#include "battle/ShootAttack.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "player/DataManager.h"

ENGINE_REGISTER_COMPONENT(FenceTower);

void FenceTower::FindTarget() {
    // Cleared first, so that an early return leaves no old target to shoot at.
    target.reset();
    InGameManager* manager = Battle();
    DataManager* dm = DataManager::Required("FenceTower::FindTarget");
    if (manager == nullptr || dm == nullptr) return;
    const float range = static_cast<float>(dm->GetFenceRange());
    if (Monster* nearest = manager->NearestMonster(transform()->position(), range, false)) target = nearest;
}

void FenceTower::Attack() {
    if (auto* pools = ObjectPoolManager::Instance()) {
        pools->GetObjectFromPool(PoolObjectType::ingame_fence_attack, transform()->position());
    }
    ShootAttack* launcher = shootAttack.get();
    if (launcher == nullptr) return;
    launcher->ShootToTarget(target, PROJECTILE_SPEED, [](const TargetRef& hit) {
        // The attack value is read on impact, not at launch, and a target destroyed in the
        // meantime takes nothing.
        DataManager* dm = DataManager::Instance();
        if (hit && dm != nullptr) hit->SetDamage(dm->GetFenceAtk(), 0.0f);
    });
}

void FenceTower::Update() {
    InGameManager* manager = Battle();
    if (DataManager::Instance() == nullptr || manager == nullptr || manager->IsGameOver()) return;
    FindTarget();
    if (target && attackTime <= 0.0f) {
        Attack();
        attackTime = ATTACK_INTERVAL;
    } else {
        // Runs on below zero while nothing is in range, so the first monster to come near is shot
        // without delay.
        attackTime -= engine::Time::deltaTime();
    }
}
