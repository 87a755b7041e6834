// A list-of-callbacks utility: each entry is a callback, or a target component and a method
// name that is called through the reflection (every component on the target's object that lists
// the method runs).
//
//   UEEventDelegate::List onFinished;
//   auto entry = UEEventDelegate::Add(&onFinished, cb);            // cb: a UEEventDelegate::Callback
//   UEEventDelegate::Add(&onFinished, UEEventDelegate(page, "RefreshData"));
//   UEEventDelegate::Execute(&onFinished);                        // one-shot entries leave the list
//
// Remarks: callbacks compare by identity (copies of one Callback are equal), so keep the Callback
// you added to remove it again. A null list is "no list": every list operation then does nothing.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/objects/Component.h"
#include "engine/objects/Object.h"

class UEEventDelegate {
public:
    /// A callable with an identity.
    class Callback {
    public:
        Callback() = default;
        template <class F>
            requires(std::is_invocable_r_v<void, F&> && !std::is_same_v<std::decay_t<F>, Callback>)
        Callback(F&& fn) {  // NOLINT: a lambda reads naturally as a callback
            std::function<void()> f(std::forward<F>(fn));
            if (f) fn_ = std::make_shared<std::function<void()>>(std::move(f));
        }
        void operator()() const {
            if (fn_) (*fn_)();
        }
        explicit operator bool() const { return fn_ != nullptr; }
        friend bool operator==(const Callback& a, const Callback& b) { return a.fn_ == b.fn_; }

    private:
        std::shared_ptr<std::function<void()>> fn_;
    };

    struct Parameter {
        engine::Weak<engine::Object> obj;
        std::string field;
        std::any mValue;

        /// mValue when set, else obj.
        std::any value() const { return mValue.has_value() ? mValue : std::any(obj); }
        /// The type of mValue; typeid(void) when it is not set.
        const std::type_info& type() const { return mValue.type(); }
    };

    using List = std::vector<std::shared_ptr<UEEventDelegate>>;

    engine::Weak<engine::Component> mTarget;
    std::string mMethodName;
    std::vector<Parameter> mParameters;
    bool oneShot = false;
    Callback mCachedCallback;
    bool mRawDelegate = false;  // holds a callback rather than a target and method
    bool mCached = false;

    UEEventDelegate() = default;
    explicit UEEventDelegate(Callback call) { Set(std::move(call)); }
    UEEventDelegate(engine::Component* target, std::string methodName) { Set(target, std::move(methodName)); }

    engine::Component* target() const { return mTarget.get(); }
    void SetTarget(engine::Component* value);
    const std::string& methodName() const { return mMethodName; }
    void SetMethodName(std::string value);
    std::vector<Parameter>& parameters();

    /// A callback, or a live target with a method name.
    bool isValid() const;
    /// True for a callback; otherwise whether the target is there and enabled.
    bool isEnabled() const;

    void Set(engine::Component* target, std::string methodName);
    void Set(Callback call);
    void Clear();
    /// Runs the entry; false when it is not valid. No receiver of the method is no error.
    bool Execute();

    /// Against nothing: true when not valid.
    bool Equals(std::nullptr_t) const { return !isValid(); }
    bool Equals(const Callback& call) const { return mRawDelegate && mCachedCallback == call; }
    /// Same target and method name; two callback entries compare their callbacks.
    bool Equals(const UEEventDelegate& other) const;
    int GetHashCode() const { return s_Hash; }
    std::string ToString() const;

    // ---- over a list (nullptr = no list)
    /// Runs every entry; an entry that throws is logged and the others still run. One-shot
    /// entries are removed after they ran.
    static void Execute(List* list);
    static bool IsValid(const List* list);
    static std::shared_ptr<UEEventDelegate> Set(List* list, Callback callback);
    static void Set(List* list, std::shared_ptr<UEEventDelegate> del);
    /// Adds unless an equal entry is there (that entry is returned then).
    static std::shared_ptr<UEEventDelegate> Add(List* list, Callback callback, bool oneShot = false);
    static void Add(List* list, const UEEventDelegate& ev);
    static void Add(List* list, const UEEventDelegate& ev, bool oneShot);
    /// Removes the first equal entry; true when one was removed.
    static bool Remove(List* list, const Callback& callback);
    static bool Remove(List* list, const UEEventDelegate& ev);

private:
    static const int s_Hash;  // of "EventDelegate"
};
