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
    target.reset();
    InGameManager* manager = InGameManager::Instance();
    DataManager* dm = DataManager::Instance();
    if (manager == nullptr || dm == nullptr) return;
    float best = static_cast<float>(dm->GetFenceRange());
    const engine::Vector3 here = transform()->position();
    for (const engine::Weak<Monster>& m : manager->Monsters()) {
        Monster* monster = m.get();
        if (monster == nullptr) continue;
        const float d = engine::Vector3::Distance(here, monster->transform()->position());
        if (d < best) {
            best = d;
            target = monster;
        }
    }
}

void FenceTower::Attack() {
    if (auto* pools = ObjectPoolManager::Instance()) {
        pools->GetObjectFromPool(PoolObjectType::ingame_fence_attack, transform()->position());
    }
    ShootAttack* launcher = shootAttack.get();
    if (launcher == nullptr) return;
    launcher->ShootToTarget(target, PROJECTILE_SPEED, [](const TargetRef& hit) {
        DataManager* dm = DataManager::Instance();
        if (hit && dm != nullptr) hit->SetDamage(dm->GetFenceAtk(), 0.0f);
    });
}

void FenceTower::Update() {
    InGameManager* manager = InGameManager::Instance();
    if (DataManager::Instance() == nullptr || manager == nullptr || manager->IsGameOver()) return;
    FindTarget();
    if (target && attackTime <= 0.0f) {
        Attack();
        attackTime = ATTACK_INTERVAL;
    } else {
        attackTime -= engine::Time::deltaTime();
    }
}
