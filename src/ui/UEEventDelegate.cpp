/*
 * Holds calls to be made later, each either a method name sent to a component's game object or a
 * plain callback, and manages lists of them. mRawDelegate tells the two forms apart, and
 * execution, comparison and validity all branch on it. The list functions accept a null list and
 * skip null entries. Adding goes through Equals first, so registering the same listener twice
 * leaves one entry.
 */
#include "ui/UEEventDelegate.h"

#include <exception>
#include <functional>

#include "base/Debug.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/templates/ComponentRegistry.h"

// std::hash promises equal results only within one run of the program, so this value must not be
// stored or exchanged.
const int UEEventDelegate::s_Hash = static_cast<int>(std::hash<std::string>{}("EventDelegate"));

// The method name survives, while a callback and the parameters are dropped; an entry that held a
// callback becomes a target entry.
void UEEventDelegate::SetTarget(engine::Component* value) {
    mTarget = value;
    mCachedCallback = {};
    mRawDelegate = false;
    mCached = false;
    mParameters.clear();
}

void UEEventDelegate::SetMethodName(std::string value) {
    mMethodName = std::move(value);
    mCachedCallback = {};
    mRawDelegate = false;
    mCached = false;
    mParameters.clear();
}

std::vector<UEEventDelegate::Parameter>& UEEventDelegate::parameters() {
    mCached = true;
    return mParameters;
}

bool UEEventDelegate::isValid() const {
    if (mRawDelegate && mCachedCallback) return true;
    return mTarget && !mMethodName.empty();
}

// Execute goes by isValid alone, so callers that care about the enabled flag have to ask here.
bool UEEventDelegate::isEnabled() const {
    if (mRawDelegate && mCachedCallback) return true;
    if (!mTarget) return false;
    if (auto* behaviour = dynamic_cast<engine::Behaviour*>(mTarget.get())) return behaviour->enabled();
    return true;  // components without an enabled flag are always on
}

void UEEventDelegate::Set(engine::Component* target, std::string methodName) {
    Clear();
    mTarget = target;
    mMethodName = std::move(methodName);
}

void UEEventDelegate::Set(Callback call) {
    Clear();
    // An empty callback leaves the entry cleared, and isValid then answers false.
    if (call) {
        mCachedCallback = std::move(call);
        mRawDelegate = true;
    }
}

void UEEventDelegate::Clear() {
    mTarget.reset();
    mMethodName.clear();
    mCachedCallback = {};
    mRawDelegate = false;
    mCached = false;
    mParameters.clear();
}

bool UEEventDelegate::Execute() {
    if (!isValid()) return false;
    if (mRawDelegate && mCachedCallback) {
        mCachedCallback();
    } else {
        // The name is sent to the whole game object rather than to the component. The true
        // returned below means that the call was made, not that something received it.
        mTarget->gameObject()->SendMessage(mMethodName);
    }
    return true;
}

bool UEEventDelegate::Equals(const UEEventDelegate& other) const {
    // Callback entries have neither target nor method; telling them apart by their callbacks
    // keeps Remove from dropping some other listener.
    if (mRawDelegate || other.mRawDelegate) {
        return mRawDelegate == other.mRawDelegate && mCachedCallback == other.mCachedCallback;
    }
    return mTarget.id() == other.mTarget.id() && mMethodName == other.mMethodName;
}

std::string UEEventDelegate::ToString() const {
    if (!mTarget) return mRawDelegate ? "[delegate]" : "";
    const std::string full = typeid(*mTarget.get()).name();
    std::string typeName = full;
    // The registry knows the type's plain name; mangled names are a last resort.
    if (auto* entry = engine::ComponentRegistry::FindByType(typeid(*mTarget.get()))) typeName = entry->name;
    // A name such as "UI.Shop" is cut to "Shop", so with the method "Open" the result is
    // "Shop/Open".
    if (auto dot = typeName.rfind('.'); dot != std::string::npos) typeName = typeName.substr(dot + 1);
    return mMethodName.empty() ? typeName + "/[delegate]" : typeName + "/" + mMethodName;
}

void UEEventDelegate::Execute(List* list) {
    if (list == nullptr) return;
    for (size_t i = 0; i < list->size();) {
        // This copy keeps the entry alive when its own callback removes it from the list.
        std::shared_ptr<UEEventDelegate> del = (*list)[i];
        if (!del) {
            ++i;
            continue;
        }
        // Exceptions stop here so that one failing entry does not keep the others from running.
        try {
            del->Execute();
        } catch (const std::exception& e) {
            std::string message = e.what();
            try {
                // When the exception wraps another, the inner message is logged, as it is closer
                // to the cause. With nothing nested this call does nothing and the outer message
                // stays.
                std::rethrow_if_nested(e);
            } catch (const std::exception& inner) {
                message = inner.what();
            } catch (...) {
            }
            Debug::LogError(message);
        } catch (...) {
            Debug::LogError("UEEventDelegate: an entry threw a non-standard exception");
        }
        // The callback may have shortened or emptied the list, so the index is checked before it
        // is used again.
        if (i >= list->size()) break;
        if ((*list)[i] != del) continue;  // the callback changed the list: run what sits here now
        // A one-shot entry goes after its turn even if it threw or was not valid. The index stays
        // put because the next entry slides into this place.
        if (del->oneShot) {
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

bool UEEventDelegate::IsValid(const List* list) {
    if (list == nullptr) return false;
    for (const auto& del : *list) {
        if (del && del->isValid()) return true;
    }
    return false;
}

std::shared_ptr<UEEventDelegate> UEEventDelegate::Set(List* list, Callback callback) {
    if (list == nullptr) return nullptr;
    list->clear();
    auto del = std::make_shared<UEEventDelegate>(std::move(callback));
    list->push_back(del);
    return del;
}

void UEEventDelegate::Set(List* list, std::shared_ptr<UEEventDelegate> del) {
    if (list == nullptr) return;
    list->clear();
    // A null entry is stored as well and counts as not valid in IsValid.
    list->push_back(std::move(del));
}

std::shared_ptr<UEEventDelegate> UEEventDelegate::Add(List* list, Callback callback, bool oneShot) {
    if (list == nullptr) return nullptr;
    for (const auto& del : *list) {
        // The entry already listed is returned unchanged, so its oneShot flag stays as it was,
        // whatever this call asked for.
        if (del && del->Equals(callback)) return del;
    }
    auto del = std::make_shared<UEEventDelegate>(std::move(callback));
    del->oneShot = oneShot;
    list->push_back(del);
    return del;
}

void UEEventDelegate::Add(List* list, const UEEventDelegate& ev) { Add(list, ev, ev.oneShot); }

void UEEventDelegate::Add(List* list, const UEEventDelegate& ev, bool oneShot) {
    if (list == nullptr) return;
    // Whatever is not a complete target and method pair is added by its callback alone, without
    // its parameters.
    if (ev.mRawDelegate || !ev.mTarget || ev.mMethodName.empty()) {
        Add(list, ev.mCachedCallback, oneShot);
        return;
    }
    for (const auto& del : *list) {
        if (del && del->Equals(ev)) return;
    }
    // The list gets its own entry, so a later SetTarget or Clear on ev does not alter what was
    // registered.
    auto copy = std::make_shared<UEEventDelegate>(ev.mTarget.get(), ev.mMethodName);
    copy->oneShot = oneShot;
    copy->mParameters = ev.mParameters;
    list->push_back(copy);
}

bool UEEventDelegate::Remove(List* list, const Callback& callback) {
    if (list == nullptr) return false;
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (*it && (*it)->Equals(callback)) {
            // Erasing invalidates the iterator, so the search ends with the first match.
            list->erase(it);
            return true;
        }
    }
    return false;
}

// Matching uses Equals, not identity: a delegate built separately with the same target and method
// removes the listed one.
bool UEEventDelegate::Remove(List* list, const UEEventDelegate& ev) {
    if (list == nullptr) return false;
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (*it && (*it)->Equals(ev)) {
            list->erase(it);
            return true;
        }
    }
    return false;
}
