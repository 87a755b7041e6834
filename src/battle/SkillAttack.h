// A hero's skill launcher: an attack on the monsters of an area (instant after `delay`, or by a
// projectile to a fixed aim point), an upgrade of soldiers on the board, or new soldiers. The
// hero's hit callback applies the area rules of an attack (Hero::RealSkill).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "battle/ITargetable.h"
#include "design/MetaData.h"
#include "engine/math/Vector3.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/templates/Resources.h"

class InGameManager;

class SkillAttack : public engine::Behaviour {
public:
    using HitCallback = std::function<void(engine::Vector3 point, const TargetRef& target)>;

    // ---- scene settings
    engine::Weak<engine::Transform> shootPos;  // where a skill projectile starts (none: the body)
    engine::TemplateRef projectileTemplate;    // none: the skill is instant
    engine::TemplateRef hitTemplate;           // effect where the skill strikes; removes itself

    // ---- state
    std::vector<engine::Weak<engine::GameObject>> projectiles;  // skill projectiles in flight
    std::shared_ptr<const HeroSkillMetaData> skillMetaData;     // the skill being played
    HitCallback onHit;
    TargetRef target;  // the aimed monster, for aimed target types
    engine::Weak<InGameManager> battle;  // the hero's battle, where it aims and places soldiers

    /// Plays `skill` in `inBattle` (its hero's): stores the battle, then Init.
    void PlaySkill(InGameManager* inBattle, std::shared_ptr<const HeroSkillMetaData> skill, HitCallback hit);
    /// Stores both, then runs the skill by its type (BUFF and DEBUFF do nothing).
    void Init(std::shared_ptr<const HeroSkillMetaData> skill, HitCallback hit);
    void Attack();
    void UpgradeSoldier();
    void CreateSoldier();
    /// The monster nearest to the hero (no range, no targetable test); none on an empty field.
    TargetRef FindTarget() const;
    /// value + value_lv × the skill level of the player's hero of `hero_id` (no attack factor).
    float GetSkillValue() const;
    engine::GameObject* InstantiateProjectile();
    engine::GameObject* InstantiateHit(engine::Vector3 point);

    template <class V>
    void Reflect(V& v) {
        v.Field("shootPos", shootPos);
        v.Field("projectileTemplate", projectileTemplate);
        v.Field("hitTemplate", hitTemplate);
    }

protected:
    void OnDestroy() override;

private:
    engine::Routine InstantSkill(engine::Vector3 aim, TargetRef aimed);
    engine::Routine ShotSkill(engine::Vector3 aim, TargetRef aimed);
    engine::Vector3 MuzzlePosition() const;
};
