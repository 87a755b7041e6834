/*
 * Adds the hero's own targeting, shots and charged skill to the Character cycle. Step charges the
 * skill, UseSkill spends the charge and starts PlaySkill, and the clip's hit frame calls
 * RealSkill, which hands the launcher a callback that picks the victims and hurts them. Attack
 * strength comes from the player record, looked up by heroId at each use, so Init must run before
 * the hero can do damage.
 */
#include "battle/Hero.h"

#include <algorithm>
#include <cmath>

#include "base/Debug.h"
#include "battle/BattleHooks.h"
#include "battle/BattleServices.h"
#include "battle/InGameManager.h"
#include "battle/Monster.h"
#include "battle/ShootAttack.h"
#include "battle/SkillAttack.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "player/DataManager.h"
#include "player/SpecLink.h"

ENGINE_REGISTER_COMPONENT(Hero);

namespace {

/// The monsters an attack skill of `skill` striking `point` hits (the table of target types).
std::vector<Monster*> SkillVictims(const InGameManager* manager, const HeroSkillMetaData& skill, engine::Vector3 point,
                                   const TargetRef& aimed, engine::Vector3 heroPosition) {
    std::vector<Monster*> hit;
    if (manager == nullptr) return hit;
    // Circles use the range as a radius, the other shapes as a full width. With range 6, a circle
    // reaches 6 from the point, FRONT 3 from the hero, and a strip 3 to either side of its line.
    const float half = skill.range * 0.5f;
    if (skill.target_type == SkillTargetType::SINGLE) {
        // An aimed target that was destroyed, or is no monster, yields null and leaves the list
        // empty.
        if (auto* monster = dynamic_cast<Monster*>(aimed.component())) hit.push_back(monster);
        return hit;
    }
    for (const engine::Weak<Monster>& m : std::vector<engine::Weak<Monster>>(manager->Monsters())) {
        Monster* monster = m.get();
        if (monster == nullptr) continue;
        const engine::Vector3 p = monster->transform()->position();
        const bool targetable = monster->IsTargetable();
        bool take = false;
        switch (skill.target_type) {
            case SkillTargetType::ALL: take = targetable; break;
            case SkillTargetType::MULTI: take = false; break;
            case SkillTargetType::CIRCLE_RANGE: take = targetable && engine::Vector3::Distance(point, p) < skill.range; break;
            case SkillTargetType::FRONT: take = targetable && engine::Vector3::Distance(heroPosition, p) < half; break;
            case SkillTargetType::VERTICAL: take = targetable && std::fabs(point.x - p.x) < half; break;
            case SkillTargetType::HORIZONTAL: take = targetable && std::fabs(point.z - p.z) < half; break;
            case SkillTargetType::CROSS:
                take = (targetable && std::fabs(point.z - p.z) < half) || std::fabs(point.x - p.x) < half;
                break;
            default: break;
        }
        if (take) hit.push_back(monster);
    }
    return hit;
}
}  // namespace

HeroData* Hero::Data() const {
    DataManager* dm = DataManager::Instance();
    return dm != nullptr ? dm->GetHero(heroId) : nullptr;
}

void Hero::Init(const HeroData& heroData) {
    shootAttack = GetComponent<ShootAttack>();
    // The launcher may sit on the hero or on a child, so both places are tried.
    if (!shootAttack) shootAttack = GetComponentInChildren<ShootAttack>(true);
    skillAttack = GetComponent<SkillAttack>();
    if (!skillAttack) skillAttack = GetComponentInChildren<SkillAttack>(true);
    state = CharacterState::Idle;
    heroId = heroData.id;
    skillData = player::KeepRow(player::Tables().GetHeroSkillMeta(heroId));
    // The hero still works without the row: it shoots as usual, but its skill value and cooldown
    // are 0 and RealSkill stops after the sound.
    if (!skillData) Debug::LogErrorFormat("Hero {0} has no skill in the design data", heroId);
    skillCoolTime = 0.0f;
    if (engine::GameObject* label = BattleHooks::Get().AttachHeroUI(*this)) heroUI = label;
}

int64_t Hero::GetHeroAtk() const {
    DataManager* dm = DataManager::Instance();
    const HeroData* data = Data();
    return dm != nullptr && data != nullptr ? dm->GetHeroAtk(*data) : 0;
}

int64_t Hero::GetSkillValue() const {
    const HeroData* data = Data();
    if (!skillData || data == nullptr) return 0;
    // With value 1.5, value_lv 0.25 and skill level 3 the factor is 2.25; an attack of 101 then
    // gives 227.25, cut to 227.
    const float factor = skillData->value + skillData->value_lv * static_cast<float>(data->skillLv);
    return static_cast<int64_t>(factor * static_cast<float>(GetHeroAtk()));
}

void Hero::Step() {
    Character::Step();
    const float max = SkillCoolTimeMax();
    // Charging goes on even when the base step returned early, for example while stunned. The cap
    // makes a full charge equal the maximum exactly: 9.99 + 0.02 of 10 becomes 10.
    if (skillCoolTime < max) skillCoolTime = std::min(max, skillCoolTime + engine::Time::smoothDeltaTime());
}

void Hero::FindTarget() {
    target.reset();
    InGameManager* manager = Battle();
    if (manager == nullptr) return;
    if (Monster* nearest = manager->NearestMonster(transform()->position(), SEARCH_RANGE, false)) target = nearest;
}

float Hero::GetAttackSpeed() {
    const HeroData* data = Data();
    // Used as the seconds between attacks, so a smaller a_speed means faster shooting. Without a
    // record it is 0, and the next attack waits only for the running one to end.
    return data != nullptr && data->Spec() != nullptr ? data->Spec()->a_speed : 0.0f;
}

void Hero::ResetAttackTime() { attackTime = GetAttackSpeed(); }

engine::Routine Hero::PlayAttack() {
    if (state == CharacterState::DIE || !target) co_return;
    FaceTarget();
    isPlayingAttack = true;
    co_await PlayAnim(CharacterState::Attack);
    isPlayingAttack = false;
}

void Hero::RealAttack() {
    // The target may have died between the start of the clip and its hit frame; the shot then goes
    // to the nearest monster instead of being lost.
    if (!target || target->GetTransform() == nullptr) FindTarget();
    if (!target) return;
    FaceTarget();
    BattleServices::PlayCharacterSound(attackSound);
    ShootAttack* launcher = shootAttack.get();
    const HeroData* data = Data();
    if (launcher == nullptr || data == nullptr || data->Spec() == nullptr) return;
    // The attack is shared among the shots and the remainder dropped: 100 over 3 shots gives 33
    // each, 99 together. The lower bound of 1 prevents a division by zero.
    const int64_t perShot = GetHeroAtk() / std::max(1, launcher->ShootCount());
    // The damage is fixed at launch and captured by value, so the shot does not need the hero to
    // be alive when it lands.
    launcher->ShootToTarget(target, data->Spec()->p_speed, [perShot](const TargetRef& hit) {
        if (hit) hit->SetDamage(perShot, 0.0f);
    });
}

void Hero::UseSkill() {
    // Breaks off a running attack in favour of the skill. The flags are lowered by hand because
    // the stopped routine can no longer do it.
    StopAllRoutines();
    isPlayingAttack = isPlayingSkill = isPlayingDamaged = false;
    StartRoutine(PlaySkill());
    skillCoolTime = 0.0f;
}

engine::Routine Hero::PlaySkill() {
    if (state == CharacterState::DIE) co_return;
    // A skill cast over a running one would otherwise come back to Skill and freeze the hero.
    const CharacterState before = state == CharacterState::Skill ? CharacterState::Idle : state;
    // In this state the base step returns before it looks for a target, so no attack can cut the
    // skill short.
    state = CharacterState::Skill;
    isPlayingSkill = true;
    co_await PlayAnim(CharacterState::Skill);
    isPlayingSkill = false;
    state = before;
}

void Hero::RealSkill() {
    BattleServices::PlayCharacterSound(skillSound);
    SkillAttack* launcher = skillAttack.get();
    if (launcher == nullptr || !skillData) return;
    // The callback holds its own share of the row, which keeps it valid however late the strike
    // comes.
    std::shared_ptr<const HeroSkillMetaData> skill = skillData;
    launcher->PlaySkill(Battle(), skill, [self = engine::Weak<Hero>(this), skill](engine::Vector3 point, const TargetRef& aimed) {
        Hero* hero = self.get();
        // Skills of other types still go through the launcher but deal no damage here.
        if (hero == nullptr || skill->type != SkillType::ATTACK) return;
        const int64_t damage = hero->GetSkillValue();
        // The victims are all chosen before the first is hurt, so a death in this strike cannot
        // change who else is hit.
        for (Monster* monster : SkillVictims(hero->Battle(), *skill, point, aimed, hero->transform()->position())) {
            monster->SetDamage(damage, 0.0f);
        }
    });
}

void Hero::OnDestroy() {
    // The label is an object of its own on the HUD and would otherwise stay behind without its
    // hero.
    if (engine::GameObject* label = heroUI.get()) engine::Destroy(label);
}
