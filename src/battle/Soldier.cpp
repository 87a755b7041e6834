/*
 * Aims a soldier at the nearest monster, plays its attack and launches a shot whose damage is
 * worked out on arrival. Init has to come first, since it finds the launcher and stores the design
 * row, and RealAttack makes no shot without both. PlayAttack just turns and animates; the shot
 * itself comes from RealAttack.
 */
#include "battle/Soldier.h"

#include "battle/BattleHooks.h"
#include "battle/BattleServices.h"
#include "battle/InGameManager.h"
#include "battle/Monster.h"
#include "battle/ShootAttack.h"
#include "engine/templates/ComponentRegistry.h"
#include "player/DataManager.h"
#include "player/SpecLink.h"

ENGINE_REGISTER_COMPONENT(Soldier);

void Soldier::Init(const SoldierMetaData& meta) {
    shootAttack = GetComponent<ShootAttack>();
    if (!shootAttack) shootAttack = GetComponentInChildren<ShootAttack>(true);
    state = CharacterState::Idle;
    // Rows of the registered document stay alive with it; others (tests, tools) are copied.
    const SoldierMetaData* row = player::Tables().GetSoldierMetaData(meta.id);
    // Compares addresses, so an equal row held elsewhere is still copied.
    data = row == &meta ? player::KeepRow(row) : std::make_shared<const SoldierMetaData>(meta);
    if (engine::GameObject* label = BattleHooks::Get().AttachSoldierUI(*this)) soldierUI = label;
}

void Soldier::Hold() {
    state = CharacterState::Wait;
    StopAllRoutines();
    // The stopped routines can no longer reset these flags themselves. The idle animation starts
    // after the stop, or it would be stopped too.
    isPlayingAttack = isPlayingSkill = false;
    StartRoutine(PlayAnim(CharacterState::Idle));
}

void Soldier::Release() { state = CharacterState::Idle; }

void Soldier::FindTarget() {
    target.reset();
    InGameManager* manager = Battle();
    if (manager == nullptr) return;
    if (Monster* nearest = manager->NearestMonster(transform()->position(), SEARCH_RANGE, true)) target = nearest;
}

float Soldier::GetAttackSpeed() { return data ? data->a_speed : 0.0f; }

void Soldier::ResetAttackTime() { attackTime = data ? data->a_speed : 0.0f; }

engine::Routine Soldier::PlayAttack() {
    if (state == CharacterState::DIE || !target) co_return;
    FaceTarget();
    co_await PlayAnim(CharacterState::Attack);
}

void Soldier::RealAttack() {
    // A target that has lost its transform counts as gone and is replaced.
    if (!target || target->GetTransform() == nullptr) FindTarget();
    if (!target) return;
    FaceTarget();
    BattleServices::PlayCharacterSound(attackSound);
    ShootAttack* launcher = shootAttack.get();
    if (launcher == nullptr || !data) return;
    // The callback holds the row and not the soldier, and asks for the attack value on arrival, so
    // upgrades made during the flight count.
    std::shared_ptr<const SoldierMetaData> meta = data;
    launcher->Init(target, meta->p_speed, [meta](const TargetRef& hit) {
        if (!hit) return;
        DataManager* dm = DataManager::Required("Soldier::RealAttack");
        if (dm == nullptr) return;
        hit->SetDamage(dm->GetSoldierAtk(*meta), 0.0f);
    });
}

void Soldier::OnDestroy() {
    if (engine::GameObject* label = soldierUI.get()) engine::Destroy(label);
}
