// Anything that can be aimed at and damaged: monsters, soldiers and heroes (which ignore damage)
// and the fence. Targets are kept as TargetRef, which reads null once the body is destroyed.
#pragma once

#include <cstdint>

#include "engine/objects/Component.h"
#include "engine/objects/Object.h"

namespace engine {
class Transform;
}

class ITargetable {
public:
    virtual ~ITargetable() = default;

    /// Applies a hit; returns the damage dealt (0 when nothing happened).
    virtual int64_t SetDamage(int64_t damage, float ignoreDefRate) = 0;
    /// Applies a heal; returns the hit points restored.
    virtual int64_t SetHeal(int64_t heal) = 0;
    /// The body's transform; null once the body is destroyed.
    virtual engine::Transform* GetTransform() = 0;
    virtual int GetId() = 0;
    virtual int GetIndex() = 0;
    virtual bool IsTargetable() = 0;
    virtual bool IsInvincible() = 0;
    /// Hit points left as a fraction of the maximum.
    virtual float GetHpRate() = 0;
    virtual bool IsBoss() = 0;
    virtual void SetStun(float sec) = 0;
    virtual void AddDefDownRate(float rate) = 0;
    /// Marks the body for a debugging overlay; no effect on play.
    virtual void SetSelected(float timeSec) = 0;
};

/// A weak reference to a target: the interface of a live component, or null once it is destroyed.
class TargetRef {
public:
    TargetRef() = default;
    TargetRef(std::nullptr_t) {}  // NOLINT: null targets read naturally
    /// `component` must be the ITargetable `target` itself (a Monster, Soldier, Hero or Fence).
    template <class T>
    TargetRef(T* target) : TargetRef(static_cast<ITargetable*>(target), static_cast<engine::Component*>(target)) {}  // NOLINT
    TargetRef(ITargetable* target, engine::Component* component) : ptr_(target), handle_(component) {
        if (component == nullptr) ptr_ = nullptr;
    }

    /// The target, or null once its component was destroyed. Transient.
    ITargetable* get() const { return handle_ ? ptr_ : nullptr; }
    ITargetable* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    /// The component behind the target (null once destroyed).
    engine::Component* component() const { return handle_.get(); }
    void reset() {
        ptr_ = nullptr;
        handle_.reset();
    }
    /// Same target (both null counts as the same).
    friend bool operator==(const TargetRef& a, const TargetRef& b) { return a.get() == b.get(); }

private:
    ITargetable* ptr_ = nullptr;                 // valid only while handle_ resolves
    engine::Weak<engine::Component> handle_;     // liveness of the target's component
};
