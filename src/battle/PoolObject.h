// The component every pooled object carries: the pool it belongs to and whether it is idle.
// A pooled particle effect hands itself back when it stops; an InGameAnimationPoolObject when its
// animation calls OnFinish (an event at the end of its clip).
#pragma once

#include <string>

#include "engine/objects/Behaviour.h"

class PoolObject : public engine::Behaviour {
public:
    std::string poolName;  // the pool it belongs to
    bool isPooled = false;  // idle in its pool

    /// Gives this object back to its pool (nothing when the pool manager is gone).
    void ReturnObject();

    template <class V>
    void Reflect(V& v) {
        v.Field("poolName", poolName);
        v.Method("ReturnObject", [this] { ReturnObject(); });
    }

protected:
    void OnEnable() override;
    /// Watches a particle effect on the object: its stop returns the object.
    void Update() override;

private:
    bool effectWasPlaying_ = false;  // the object's ParticleEffect played last frame
};

class InGameAnimationPoolObject : public PoolObject {
public:
    /// The end of the animation: back to the pool.
    void OnFinish() { ReturnObject(); }

    template <class V>
    void Reflect(V& v) {
        PoolObject::Reflect(v);
        v.Method("OnFinish", [this] { OnFinish(); });
    }
};
