/*
 * Returns a pooled object to its pool, either on request or when the particle effect beside it
 * goes from playing to stopped between two updates.
 */
#include "battle/PoolObject.h"

#include "battle/ObjectPoolManager.h"
#include "engine/animation/Animator.h"
#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(PoolObject);
ENGINE_REGISTER_COMPONENT(InGameAnimationPoolObject);

void PoolObject::ReturnObject() {
    if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) pools->ReturnObjectToPool(gameObject());
}

void PoolObject::OnEnable() { effectWasPlaying_ = false; }

void PoolObject::Update() {
    if (isPooled) return;
    engine::ParticleEffect* effect = GetComponent<engine::ParticleEffect>();
    if (effect == nullptr) return;
    const bool playing = effect->isPlaying();
    // Both frames are compared so that an effect that has not started yet keeps its object.
    if (effectWasPlaying_ && !playing) {
        effectWasPlaying_ = false;
        ReturnObject();
        return;
    }
    effectWasPlaying_ = playing;
}
