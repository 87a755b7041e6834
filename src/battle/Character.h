// The base of every fighting body: soldiers, heroes and monsters. Each frame a character picks a
// target, waits for its attack timer and plays its attack animation; the clip's hit frame then
// calls RealAttack (an animation event). A body without an animator fires RealAttack (and
// RealSkill) once per attack (skill) right away.
//
// Per frame: nothing while the game is over or in DIE, STUN, Wait or Skill; in Walk, Move; else
// FindTarget, and with a target, the timer run out and no attack or skill animation playing, the
// attack starts and the timer is reset; otherwise the timer runs down (also below 0).
#pragma once

#include <cstdint>
#include <string>

#include "battle/BattleEnums.h"
#include "battle/BattleMember.h"
#include "battle/ITargetable.h"
#include "engine/animation/Animator.h"
#include "engine/objects/Behaviour.h"
#include "engine/templates/Resources.h"
#include "engine/routines/Routine.h"

class ShootAttack;
class SkillAttack;

class Character : public engine::Behaviour, public ITargetable, public BattleMember {
public:
    // ---- scene settings
    int attackSound = 0;  // CharacterFX id played when the attack fires (0 = none)

    // ---- state
    CharacterState state = CharacterState::Idle;
    engine::Weak<engine::Animator> animator;   // found on the body when it is created
    int64_t curHp = 0, maxHp = 0;              // monsters only
    engine::Weak<ShootAttack> shootAttack;     // the projectile launcher on the body
    engine::Weak<SkillAttack> skillAttack;     // a hero's skill launcher
    float attackTime = 0.0f;                   // seconds before the next attack may start
    TargetRef target;
    bool isPlayingAttack = false, isPlayingSkill = false;
    bool isPlayingDamaged = false;  // only ever cleared
    float defUpRate = 0.0f, defDownRate = 0.0f;  // defence modifiers of the monster damage rule

    CharacterState State() const { return state; }

    // ---- ITargetable (soldiers and heroes take no damage)
    int64_t SetDamage(int64_t damage, float ignoreDefRate) override;
    int64_t SetHeal(int64_t heal) override;
    engine::Transform* GetTransform() override;
    int GetId() override;
    int GetIndex() override { return 0; }
    bool IsTargetable() override { return state != CharacterState::DIE; }
    bool IsInvincible() override { return false; }
    float GetHpRate() override { return 1.0f; }
    bool IsBoss() override { return false; }
    void SetStun(float sec) override { (void)sec; }
    void AddDefDownRate(float rate) override { defDownRate += rate; }
    void SetSelected(float timeSec) override { selectedTime_ = timeSec; }

    // ---- behaviour of the kinds
    virtual void OnFinishSpawnAll() {}
    /// Called when an attack starts.
    virtual void CheckSkill() {}
    /// The attack's hit frame.
    virtual void RealAttack();
    /// The skill's hit frame.
    virtual void RealSkill() {}
    virtual void FindTarget() {}
    virtual float GetAttackSpeed() { return 0.0f; }
    virtual void ResetAttackTime();
    virtual void Move() {}
    /// State Walk and the "Walk" trigger.
    virtual void StartMove();
    /// Destroys the body (merges, skills).
    void Finish();
    /// Plays the animation of `s` and waits for its clip to end.
    engine::Routine PlayAnim(CharacterState s);

    template <class V>
    void Reflect(V& v) {
        v.Field("attackSound", attackSound);
        v.Method("RealAttack", [this] { RealAttack(); });
        v.Method("RealSkill", [this] { RealSkill(); });
    }

protected:
    static constexpr float SEARCH_RANGE = 25.0f;  // soldiers and heroes reach monsters closer than this

    /// The creation hook: keeps the body's animation controller.
    virtual void OnCreate(engine::Animator* bodyAnimator);
    /// The per-frame step (above).
    virtual void Step();
    /// The attack animation (monsters: guarded, back to the state before it).
    virtual engine::Routine PlayAttack();
    /// Turns the body toward the target on the ground plane.
    void FaceTarget();

    void Awake() override;
    void Update() override { Step(); }

private:
    float selectedTime_ = 0.0f;  // debugging overlay only
};
