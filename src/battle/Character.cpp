/*
 * Runs the shared attack cycle: Step checks the state and the timer and starts PlayAttack as a
 * routine, PlayAnim plays the clip, and the strike itself arrives separately through RealAttack.
 * The isPlaying flags join the two sides, since a routine raises them around its clip and Step
 * starts no attack while one is up. RealAttack and ResetAttackTime only log an error here, so a
 * kind that attacks must override both.
 */
#include "battle/Character.h"

#include "base/Debug.h"
#include "battle/BattleMath.h"
#include "battle/InGameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/time/Time.h"

int64_t Character::SetDamage(int64_t damage, float ignoreDefRate) {
    (void)damage;
    (void)ignoreDefRate;
    return 0;
}

int64_t Character::SetHeal(int64_t heal) {
    (void)heal;
    return 0;
}

engine::Transform* Character::GetTransform() { return alive() ? transform() : nullptr; }

int Character::GetId() {
    Debug::LogError("Character.GetId is not implemented for '" + gameObject()->name() + "'");
    return 0;
}

void Character::RealAttack() {
    Debug::LogError("Character.RealAttack is not implemented for '" + gameObject()->name() + "'");
}

void Character::ResetAttackTime() {
    Debug::LogError("Character.ResetAttackTime is not implemented for '" + gameObject()->name() + "'");
}

void Character::Awake() {
    engine::Animator* found = GetComponent<engine::Animator>();
    // The body may carry its animator on a child; true extends the search to inactive children.
    if (found == nullptr) found = GetComponentInChildren<engine::Animator>(true);
    OnCreate(found);
}

void Character::OnCreate(engine::Animator* bodyAnimator) {
    animator = bodyAnimator;
    // An animator on this same object delivers its events here by itself; a listener as well would
    // strike twice per hit frame.
    if (bodyAnimator != nullptr && bodyAnimator->gameObject() != gameObject()) {
        // Hit-frame events reach the components of the animator's own object; forward them.
        bodyAnimator->AddEventListener([self = engine::Weak<Character>(this)](const std::string& function) {
            if (!self) return;
            if (function == "RealAttack") self->RealAttack();
            else if (function == "RealSkill") self->RealSkill();
        });
    }
}

void Character::StartMove() {
    state = CharacterState::Walk;
    if (engine::Animator* anim = animator.get()) anim->SetTrigger("Walk");
}

void Character::Finish() { engine::Destroy(gameObject()); }

void Character::FaceTarget() {
    ITargetable* t = target.get();
    engine::Transform* tt = t != nullptr ? t->GetTransform() : nullptr;
    if (tt != nullptr) battle::FaceOnGround(transform(), tt->position());
}

engine::Routine Character::PlayAnim(CharacterState s) {
    const std::string name = base::EnumName(s);
    engine::Animator* anim = animator.get();
    if (anim == nullptr) {
        // A body without clips still strikes once per attack and skill.
        if (s == CharacterState::Attack) RealAttack();
        else if (s == CharacterState::Skill) RealSkill();
        co_return;
    }
    anim->SetTrigger(name);
    // The trigger needs a frame to take effect; read at once, the current state would still be the
    // previous clip.
    co_await engine::NextFrame();
    // The body may have lost its animator during the wait, so the pointer is fetched again.
    anim = animator.get();
    if (anim == nullptr) co_return;
    const std::string clip = anim->currentStateName();
    const float rate = anim->speed;
    const float length = anim->GetClipLength(clip);
    // A clip of 1.2 s at speed 1.5 is waited for 0.8 s. A stopped animator or a clip without
    // length ends the routine here, which also avoids dividing by zero.
    if (length > 0.0f && rate > 0.0f) co_await engine::WaitForSeconds(length / rate);
}

engine::Routine Character::PlayAttack() {
    if (state == CharacterState::DIE || !target) co_return;
    CheckSkill();
    // The state stays as it is during the attack; this copy only tells which animation to go back
    // to.
    const CharacterState before = state;
    isPlayingAttack = true;
    co_await PlayAnim(CharacterState::Attack);
    isPlayingAttack = false;
    co_await PlayAnim(before);
}

void Character::Step() {
    InGameManager* manager = Battle();
    if (manager != nullptr && manager->IsGameOver()) return;
    switch (state) {
        case CharacterState::DIE:
        case CharacterState::STUN:
        case CharacterState::Wait:
        case CharacterState::Skill:
            return;
        case CharacterState::Walk:
            if (!isPlayingDamaged) Move();
            return;
        default:
            break;
    }
    FindTarget();
    if (target && attackTime <= 0.0f && !isPlayingAttack && !isPlayingSkill) {
        StopAllRoutines();
        // A stopped routine never reaches the line that lowers its flag. Left up, a flag would
        // block later attacks.
        isPlayingAttack = isPlayingSkill = isPlayingDamaged = false;
        StartRoutine(PlayAttack());
        ResetAttackTime();
        return;
    }
    // Not reached in the frame an attack starts. As the timer also falls without a target, a body
    // that has waited long enough strikes as soon as one appears.
    attackTime -= engine::Time::deltaTime();
}
