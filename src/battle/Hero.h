// A hero on a hero tile: shoots the nearest monster closer than 25 units and charges its skill.
// Its HeroData stays in the player records; the hero keeps the id and reads it from there.
#pragma once

#include <memory>

#include "battle/Character.h"
#include "design/MetaData.h"
#include "engine/objects/GameObject.h"

struct HeroData;

class Hero : public Character {
public:
    int skillSound = 0;                               // CharacterFX id played when the skill fires
    int heroId = 0;                                   // the player's hero (HeroData id)
    std::shared_ptr<const HeroSkillMetaData> skillData;  // the hero's skill row
    engine::Weak<engine::GameObject> heroUI;          // its name, level and skill button on the HUD
    float skillCoolTime = 0.0f;                       // seconds charged so far

    /// The player's record of this hero; null when the player data lacks it. Transient.
    HeroData* Data() const;
    float SkillCoolTime() const { return skillCoolTime; }
    float SkillCoolTimeMax() const { return skillData ? skillData->cooltime : 0.0f; }

    void Init(const HeroData& heroData);
    /// Casts the skill (the HUD offers it only when charged; this does not check).
    void UseSkill();
    /// trunc((value + value_lv × skill level) × hero attack).
    int64_t GetSkillValue() const;
    /// The hero attack the skill and shots use (doubled under the double-attack buff).
    int64_t GetHeroAtk() const;

    int GetId() override { return heroId; }
    void FindTarget() override;
    float GetAttackSpeed() override;
    void ResetAttackTime() override;
    void RealAttack() override;
    void RealSkill() override;

    template <class V>
    void Reflect(V& v) {
        Character::Reflect(v);
        v.Field("skillSound", skillSound);
        v.Method("UseSkill", [this] { UseSkill(); });
    }

protected:
    void Step() override;
    engine::Routine PlayAttack() override;
    engine::Routine PlaySkill();
    void OnDestroy() override;
};
