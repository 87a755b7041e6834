/*
 * Plays a hero's skill by the type in its design row: strikes at a point, raises soldiers on the
 * board or adds new ones. PlaySkill stores the battle before Init, because the paths take the map
 * centre, monsters and tiles from it. An attack continues in a coroutine that ends by calling
 * onHit with the point and the aimed target, while the soldier paths finish within the call. The
 * coroutines read skillMetaData and onHit from the members as they run, not from copies.
 */
#include "battle/SkillAttack.h"

#include <cmath>
#include <limits>

#include "battle/BattleMath.h"
#include "battle/Hero.h"
#include "battle/InGameManager.h"
#include "battle/Monster.h"
#include "battle/Soldier.h"
#include "battle/Tile.h"
#include "core/ListUtil.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "player/DataManager.h"

ENGINE_REGISTER_COMPONENT(SkillAttack);

namespace {
constexpr float kArrivalDistance = 0.1f;
constexpr int kTopOrdinaryId = 10;  // upgrades stop here and never reach the elite
}  // namespace

engine::Vector3 SkillAttack::MuzzlePosition() const { return battle::MuzzlePoint(shootPos.get(), *transform()); }

void SkillAttack::PlaySkill(InGameManager* inBattle, std::shared_ptr<const HeroSkillMetaData> skill, HitCallback hit) {
    battle = inBattle;
    Init(std::move(skill), std::move(hit));
}

void SkillAttack::Init(std::shared_ptr<const HeroSkillMetaData> skill, HitCallback hit) {
    skillMetaData = std::move(skill);
    onHit = std::move(hit);
    // An empty skill has already replaced the stored one here, so GetSkillValue gives 0
    // afterwards.
    if (!skillMetaData) return;
    switch (skillMetaData->type) {
        case SkillType::ATTACK: Attack(); break;
        case SkillType::SOLDIER_UP: UpgradeSoldier(); break;
        case SkillType::SOLDIER_NEW: CreateSoldier(); break;
        default: break;  // BUFF and DEBUFF have no effect
    }
}

TargetRef SkillAttack::FindTarget() const {
    TargetRef nearest;
    InGameManager* manager = battle.get();
    if (manager == nullptr) return nearest;
    constexpr float kAnyDistance = std::numeric_limits<float>::infinity();
    if (Monster* monster = manager->NearestMonster(transform()->position(), kAnyDistance, false)) nearest = monster;
    return nearest;
}

void SkillAttack::Attack() {
    InGameManager* manager = battle.get();
    engine::Vector3 aim = manager != nullptr ? manager->MapCenter() : engine::Vector3{0, 0, 12};
    // Cleared first, so a skill that does not aim cannot pass an earlier skill's monster to the
    // callback.
    target.reset();
    switch (skillMetaData->target_type) {
        case SkillTargetType::SINGLE:
        case SkillTargetType::CIRCLE_RANGE:
        case SkillTargetType::HORIZONTAL:
        case SkillTargetType::CROSS:
            target = FindTarget();
            // With no monster to aim at, the point stays at the map centre and the skill still
            // plays, with an empty target.
            if (ITargetable* t = target.get()) {
                if (engine::Transform* tt = t->GetTransform()) aim = tt->position();
            }
            break;
        default: break;  // ALL, MULTI, FRONT and VERTICAL keep the map centre
    }
    if (projectileTemplate) StartRoutine(ShotSkill(aim, target));
    else StartRoutine(InstantSkill(aim, target));
}

engine::Routine SkillAttack::InstantSkill(engine::Vector3 aim, TargetRef aimed) {
    co_await engine::WaitForEndOfFrame();
    const engine::Vector3 hero = transform()->position();
    // Read after the wait, so the hero's place at the end of the frame counts. FRONT strikes at
    // the hero; VERTICAL keeps the aim's x and y and takes the hero's z, so aim (0, 0, 12) with
    // the hero at (2, 0, 1) becomes (0, 0, 1). A projectile skill keeps the aim from Attack.
    if (skillMetaData->target_type == SkillTargetType::FRONT) aim = hero;
    else if (skillMetaData->target_type == SkillTargetType::VERTICAL) aim.z = hero.z;
    // The effect appears before the delay and the hit comes after it, both at the same point even
    // if the monster has moved on.
    if (hitTemplate) InstantiateHit(aim);
    co_await engine::WaitForSeconds(skillMetaData->delay);
    if (onHit) onHit(aim, aimed);
}

engine::Routine SkillAttack::ShotSkill(engine::Vector3 aim, TargetRef aimed) {
    engine::GameObject* go = InstantiateProjectile();
    engine::Weak<engine::GameObject> body = go;
    engine::Vector3 position = MuzzlePosition();
    if (go != nullptr) {
        go->transform()->SetPosition(position);
        projectiles.push_back(body);
    }
    for (;;) {
        co_await engine::WaitForEndOfFrame();
        // As long as the body exists its transform decides the position; without one the flight
        // still runs its time and ends in the hit.
        if (engine::GameObject* p = body.get()) position = p->transform()->position();
        if (engine::Vector3::Distance(position, aim) < kArrivalDistance) break;
        position = engine::Vector3::MoveTowards(position, aim, skillMetaData->p_speed * engine::Time::deltaTime());
        if (engine::GameObject* p = body.get()) {
            p->transform()->SetPosition(position);
            battle::FacePoint(p->transform(), aim);
        }
    }
    if (hitTemplate) InstantiateHit(aim);
    // Takes out this flight's handle together with those of bodies already gone.
    std::erase_if(projectiles, [&](const engine::Weak<engine::GameObject>& p) { return p == body || !p; });
    if (engine::GameObject* p = body.get()) engine::Destroy(p);
    if (onHit) onHit(aim, aimed);
}

// Without a data manager or hero record the level counts as 0 and the base value remains. A value
// of 1.5 with 0.5 per level gives 3.0 at level 3.
float SkillAttack::GetSkillValue() const {
    if (!skillMetaData) return 0.0f;
    DataManager* dm = DataManager::Instance();
    const HeroData* hero = dm != nullptr ? dm->GetHero(skillMetaData->hero_id) : nullptr;
    const float skillLv = hero != nullptr ? static_cast<float>(hero->skillLv) : 0.0f;
    return skillMetaData->value + skillMetaData->value_lv * skillLv;
}

void SkillAttack::UpgradeSoldier() {
    InGameManager* manager = battle.get();
    if (manager == nullptr) return;
    // The fraction is dropped, so a skill value of 2.7 raises a soldier by 2 ids.
    const int step = static_cast<int>(std::floor(GetSkillValue()));
    // Gathered before any soldier is replaced, so one made below cannot be upgraded again by the
    // same skill.
    std::vector<engine::Weak<Tile>> candidates;
    for (const engine::Weak<Tile>& t : manager->SoldiersTiles()) {
        Tile* tile = t.get();
        if (tile != nullptr && tile->Soldier() != nullptr && tile->Soldier()->Id() < kTopOrdinaryId) candidates.push_back(t);
    }
    // Shuffling and then cutting picks tiles at random without repeats. A negative count is taken
    // as 0, and a count above the number of candidates keeps them all.
    if (skillMetaData->target_type != SkillTargetType::ALL) {
        ListUtil::Shuffle(candidates);
        const size_t take = static_cast<size_t>(std::max(0, skillMetaData->target_count));
        if (candidates.size() > take) candidates.resize(take);
    }
    for (const engine::Weak<Tile>& t : candidates) {
        Tile* tile = t.get();
        if (tile == nullptr || tile->Soldier() == nullptr) continue;
        // Worked out before Finish, while the old soldier is still on the tile. Id 9 with step 3
        // gives min(10, 12) = 10.
        const int id = std::min(kTopOrdinaryId, step + tile->Soldier()->Id());
        tile->Soldier()->Finish();
        // The tile is emptied first, so the new soldier is created on a free one.
        tile->ClearSolider();
        manager->CreateSoldier(tile, id, false);
        if (hitTemplate) InstantiateHit(tile->transform()->position());
    }
}

void SkillAttack::CreateSoldier() {
    InGameManager* manager = battle.get();
    DataManager* dm = DataManager::Required("SkillAttack::CreateSoldier");
    if (manager == nullptr || dm == nullptr) return;
    const int id = static_cast<int>(std::floor(GetSkillValue()));
    for (int i = 0; i < skillMetaData->target_count; ++i) {
        // No tile is named here. A soldier the manager does not create joins the queue instead, so
        // each of the target_count ends up either made or queued.
        if (Soldier* soldier = manager->CreateSoldier(nullptr, id, false)) {
            if (hitTemplate) InstantiateHit(soldier->transform()->position());
        } else {
            dm->SoldierInfo().queue.push_back({id, 1});
        }
    }
    // One save after the loop covers all the queued entries.
    dm->SaveData(DataType::SoldierInfo, true);
}

engine::GameObject* SkillAttack::InstantiateProjectile() {
    if (!projectileTemplate) return nullptr;
    engine::GameObject* go = engine::Resources::Instantiate(projectileTemplate);
    // No position is set here; ShotSkill moves the body to the muzzle.
    if (go != nullptr) go->transform()->SetLocalScale(engine::Vector3::one());
    return go;
}

engine::GameObject* SkillAttack::InstantiateHit(engine::Vector3 point) {
    if (!hitTemplate) return nullptr;
    engine::GameObject* go = engine::Resources::Instantiate(hitTemplate);
    if (go == nullptr) return nullptr;
    go->transform()->SetPosition(point);
    go->transform()->SetLocalScale(engine::Vector3::one());
    return go;
}

void SkillAttack::OnDestroy() {
    for (const auto& p : projectiles) {
        if (engine::GameObject* go = p.get()) engine::Destroy(go);
    }
    projectiles.clear();
}
