/*
 * Runs a monster from Init to its removal: it walks towards lower z until the fence is in range,
 * strikes the fence, and takes damage. Init must run first, since it supplies the data and hit
 * points the rest relies on. SetDamage just lowers curHp; LateUpdate notices that it has reached
 * zero, switches the state to DIE, reports the death once and starts the routine that destroys the
 * object a frame later.
 */
#include "battle/Monster.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleHooks.h"
#include "battle/BattleServices.h"
#include "battle/Fence.h"
#include "battle/InGameManager.h"
#include "battle/ObjectPoolManager.h"
#include "battle/ShootAttack.h"
#include "core/Run.h"
#include "engine/math/Color.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "player/DataManager.h"
#include "player/RecordManager.h"

ENGINE_REGISTER_COMPONENT(Monster);

namespace {
constexpr engine::Color kHitTint{217 / 255.0f, 171 / 255.0f, 165 / 255.0f};  // #D9ABA5
constexpr float kDefaultFenceLine = 3.0f;
constexpr float kDefaultTargetableZ = 25.0f;
}  // namespace

// Falls back to a fixed line when the monster has no battle, so Move still has somewhere to stop.
float Monster::FenceLine() const {
    const InGameManager* manager = Battle();
    return manager != nullptr ? manager->MaxPosZ() : kDefaultFenceLine;
}

void Monster::Init(const MonsterData& monsterData) {
    shootAttack = GetComponent<ShootAttack>();
    data = monsterData;
    DataManager* dm = DataManager::Instance();
    // Hit points come from DataManager when there is one and otherwise from the data itself. Data
    // has to be assigned before this, and before IsBoss, which reads its type.
    curHp = maxHp = dm != nullptr ? dm->GetMonsterHp(data) : data.Hp();
    state = CharacterState::Walk;
    inited_ = true;
    if (IsBoss()) BattleHooks::Get().AttachBossUI(*this);
    StartMove();
}

float Monster::TargetableLimit() const {
    const InGameManager* manager = Battle();
    return manager != nullptr ? manager->TargetablePosZ() : kDefaultTargetableZ;
}

bool Monster::IsTargetable() {
    if (state == CharacterState::DIE) return false;
    return TargetableAt(transform()->position(), TargetableLimit());
}

float Monster::GetHpRate() {
    // The casts avoid integer division: 50 of 200 gives 0.25, not 0. A maximum of zero gives 0
    // instead of a division by zero.
    return maxHp > 0 ? static_cast<float>(curHp) / static_cast<float>(maxHp) : 0.0f;
}

bool Monster::IsBoss() { return data.MetaData() != nullptr && data.MetaData()->type == MonsterType::BOSS; }

// Returns what was really restored, capped at the missing hit points: at 90 of 100, a heal of 30
// adds and returns 10.
int64_t Monster::SetHeal(int64_t heal) {
    const int64_t restored = std::min(maxHp - curHp, heal);
    curHp += restored;
    return restored;
}

// Damage 250 on defence 600 with an ignore rate of 0.5 gives 250 + 300 - 600 = -50, so the floor
// of ceil(2.5) = 3 is dealt. On defence 100 it is 250 + 50 - 100 = 200. A positive damage thus
// deals at least 1.
int64_t Monster::DamageDealt(int64_t damage, int64_t def, float ignoreDefRate) {
    const float least = std::ceil(static_cast<float>(damage) / 100.0f);
    const int64_t ignored = static_cast<int64_t>(static_cast<float>(def) * ignoreDefRate);
    const float dealt = static_cast<float>(damage + ignored - def);
    return static_cast<int64_t>(std::max(least, dealt));
}

int64_t Monster::SetDamage(int64_t damage, float ignoreDefRate) {
    if (IsInvincible() || state == CharacterState::DIE) return 0;
    if (engine::SpriteRenderer* body = mesh.get()) {
        body->color = kHitTint;
        // The callback holds the weak mesh and not the monster, because the monster may be
        // destroyed before the tint is due to end.
        Run::After(0.05f, [m = mesh] {
            if (engine::SpriteRenderer* r = m.get()) r->color = engine::Color::white();
        });
    }
    // Tested after the tint, so a hit of zero still flashes the body but costs no hit points and
    // plays no effect or sound.
    if (damage <= 0) return 0;
    DataManager* dm = DataManager::Instance();
    int64_t def = dm != nullptr ? dm->GetMonsterDef(data) : data.Def();
    // The rates are fractions of the base defence: 200 with 0.5 up and 0.25 down becomes 200 + 50
    // = 250.
    def += static_cast<int64_t>((defUpRate - defDownRate) * static_cast<float>(def));
    const int64_t dealt = DamageDealt(damage, def, ignoreDefRate);
    curHp -= dealt;
    if (auto* pools = ObjectPoolManager::Instance()) {
        pools->GetObjectFromPool(PoolObjectType::ingame_monster_damaged, transform()->position());
    }
    BattleServices::PlaySFX(CharacterFX::sfx_enemy_hit);
    return dealt;
}

float Monster::GetAttackSpeed() { return data.MetaData() != nullptr ? data.MetaData()->a_speed : 0.0f; }

void Monster::ResetAttackTime() { attackTime = GetAttackSpeed(); }

void Monster::Move() {
    const MonsterMetaData* meta = data.MetaData();
    if (meta == nullptr) return;
    engine::Transform* t = transform();
    engine::Vector3 p = t->position();
    // Distance must be strictly below the range. With the line at 3 and a range of 2, a monster at
    // z 5 takes another step and one at 4.9 stops.
    if (meta->a_range > std::fabs(p.z - FenceLine())) {
        state = CharacterState::Idle;
        StartRoutine(PlayAnim(CharacterState::Idle));
        return;
    }
    p.z -= meta->m_speed * engine::Time::deltaTime();
    t->SetPosition(p);
}

void Monster::FindTarget() {
    // Cleared first, so that a fence now out of range or no longer targetable is not struck by
    // RealAttack.
    target.reset();
    const MonsterMetaData* meta = data.MetaData();
    InGameManager* manager = Battle();
    if (meta == nullptr || manager == nullptr) return;
    ::Fence* wall = manager->Fence();
    if (wall == nullptr) return;
    if (meta->a_range >= std::fabs(transform()->position().z - manager->MaxPosZ()) && wall->IsTargetable()) {
        target = wall;
    }
}

void Monster::RealAttack() {
    if (!target) return;
    BattleServices::PlayCharacterSound(attackSound);
    DataManager* dm = DataManager::Instance();
    const int64_t atk = dm != nullptr ? dm->GetMonsterAtk(data) : data.Atk();
    target->SetDamage(atk, 0.0f);
}

void Monster::LateUpdate() {
    if (!inited_ || state == CharacterState::DIE || curHp > 0) return;
    // Setting DIE before anything else keeps the next frame from counting the death again. Running
    // routines are stopped before PlayDie starts, or it would be stopped with them.
    state = CharacterState::DIE;
    StopAllRoutines();
    StartRoutine(PlayDie());
    const bool boss = IsBoss();
    if (InGameManager* manager = Battle()) manager->PostMonsterDeath(this);
    BattleServices::PlaySFX(boss ? CharacterFX::sfx_enemy_boss_dead : CharacterFX::sfx_enemy_destroy);
    RecordManager::ReportRecord(boss ? RecordType::BOSS : RecordType::MONSTER, 1);
}

engine::Routine Monster::PlayDie() {
    // The wait keeps the object in existence while LateUpdate still passes it to the battle.
    co_await engine::NextFrame();
    engine::Destroy(gameObject());
}

void Monster::OnDestroy() {
    if (inited_ && IsBoss()) BattleHooks::Get().HideBossUI();
}
