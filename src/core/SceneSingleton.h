// Scene-wide managers: one registered instance per type, reached through T::Instance().
//
//   class SoundManager : public SceneSingleton<SoundManager> {
//   public:
//       static constexpr std::string_view TypeName = "SoundManager";  // used in the errors
//   protected:
//       void Awake() override {
//           SceneSingleton::Awake();   // registers (or logs " is already attached")
//           ...
//       }
//       void OnDestroy() override { ...; SceneSingleton::OnDestroy(); }
//   };
//
//   if (SoundManager::Loaded()) SoundManager::Instance()->Play(...);
//
//   DataManager* dm = DataManager::Required("ShopPage::OnClickBuy");  // a wiring fault when absent
//   if (dm == nullptr) return;
//
// Remarks: a second component of the same type logs an error and stays unregistered (it is not
// destroyed); Instance() keeps answering the first one. Instance() is a transient pointer: hold
// an engine::Weak across frames. Use Required() where the caller cannot work without the manager
// (its absence is a fault of the scene's set-up, reported once), Instance() where absence is normal.
#pragma once

#include <string>
#include <string_view>

#include "base/Debug.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"

class SceneSingletonBase : public engine::Behaviour {
public:
    /// True for types that tolerate several live instances (none does in this game).
    virtual bool AllowMultiInstance() const = 0;
    /// Registers (`set`) or releases this component as its type's instance.
    virtual void SetAsSingleton(bool set) = 0;
    /// Calls SetAsSingleton(set) on every singleton component of `object`.
    static void SetAsSingleton(engine::GameObject* object, bool set);

protected:
    /// The error of a required manager that is not there, with what to do.
    static void LogMissing(std::string_view typeName, std::string_view caller);
};

template <class T>
class SceneSingleton : public SceneSingletonBase {
public:
    using SceneSingletonBase::SetAsSingleton;

    /// The registered instance, or nullptr. Transient: do not store it across frames.
    static T* Instance() { return instance_.get(); }
    /// The registered instance, for a `caller` that cannot do its work without it; when there is
    /// none, the first such call of the run logs an error naming the caller and what to do, and
    /// every call returns nullptr (the caller returns as it would have). Transient.
    static T* Required(std::string_view caller) {
        T* t = instance_.get();
        if (t == nullptr && !missingReported_) {
            missingReported_ = true;
            LogMissing(T::TypeName, caller);
        }
        return t;
    }
    /// True when an instance is registered and valid.
    static bool Loaded() {
        T* t = instance_.get();
        return t != nullptr && t->Valid();
    }

    bool AllowMultiInstance() const override { return false; }
    void SetAsSingleton(bool set) override {
        if (!AllowMultiInstance()) {
            Debug::LogError(std::string(T::TypeName) + " : AllowMultiInstance is false");
            return;
        }
        if (set) {
            if (instance_.get() == Self()) return;
            instance_ = Self();
            OnAttached();
        } else if (instance_.get() == Self()) {
            instance_.reset();
            OnDetached();
        }
    }
    /// True while an instance of T is registered.
    virtual bool Valid() const { return instance_.get() != nullptr; }

protected:
    SceneSingleton() = default;

    /// Registration; types that override Awake call this first.
    void Awake() override {
        if (instance_.get() != nullptr) {
            if (AllowMultiInstance()) return;
            Debug::LogError(std::string(T::TypeName) + " is already attached");
            return;
        }
        instance_ = Self();
        OnAttached();
    }
    /// Release; types that override OnDestroy call this last.
    void OnDestroy() override {
        // The slot is a weak handle that already reads null during destruction, so compare ids.
        if (instance_.id() == engine::Weak<T>(Self()).id()) {
            instance_.reset();
            OnDetached();
        }
    }
    virtual void OnAttached() {}
    virtual void OnDetached() {}

private:
    T* Self() { return static_cast<T*>(this); }
    static inline engine::Weak<T> instance_;  // the registered instance of T
    static inline bool missingReported_ = false;  // Required() found none once: not reported again
};
