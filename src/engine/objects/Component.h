// A part of a GameObject. The object owns its components; a component never outlives it.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/objects/Object.h"

namespace engine {

class GameObject;
class Transform;

class Behaviour;

namespace detail {
class Lifecycle;
/// Behaviour::TickMask<T>() for behaviours, 0 for other components (defined in Behaviour.h).
template <class T>
constexpr uint8_t TickMaskOf();
}  // namespace detail

class Component : public Object {
public:
    /// The owning object (set when attached; null inside the constructor).
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    /// The owning object's name and tag.
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;
    /// The type key of this component's own class (0 for a class the engine did not create).
    uint32_t classKey() const { return classKey_; }

    // shortcuts to the owning object
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Behaviour;
    friend class detail::Lifecycle;

    GameObject* gameObject_ = nullptr;  // owner; outlives the component
    uint32_t classKey_ = 0;             // detail::TypeKey of the concrete class
    uint32_t liveSlot_ = UINT32_MAX;    // index in the engine's live list of its class
    bool destroying_ = false;           // teardown started (OnDisable/OnDestroy delivered or under way)
};

// ---- type identity --------------------------------------------------------------------------
//
// "Is this component a T?" is asked for every component an object has, by GetComponent and the
// lookups built on it, many times a frame. dynamic_cast answers it by walking the class's type
// info, comparing names by strcmp on the way; here it is asked once per (concrete class, T) pair
// and the answer, the offset from Component to T or "not a T", is kept in a table.

namespace detail {

/// A dense number for each type it is asked about, from 1, in the order first asked.
uint32_t NextTypeKey();
template <class T>
uint32_t TypeKey() {
    static const uint32_t key = NextTypeKey();
    return key;
}

inline constexpr int32_t kCastUnknown = INT32_MIN;
inline constexpr int32_t kCastNone = INT32_MIN + 1;
/// [concrete class key][target type key] -> offset of the target subobject, or the two marks.
inline std::vector<std::vector<int32_t>> castTable;
void LearnCast(uint32_t classKey, uint32_t targetKey, int32_t offset);

/// The component as a T (a base class or an interface it implements), or nullptr.
template <class T>
T* ComponentAs(Component* c) {
    const uint32_t cls = c->classKey();
    if (cls == 0) return dynamic_cast<T*>(c);
    const uint32_t target = TypeKey<std::remove_cv_t<T>>();
    int32_t offset = kCastUnknown;
    if (cls < castTable.size() && target < castTable[cls].size()) offset = castTable[cls][target];
    if (offset == kCastUnknown) {
        T* t = dynamic_cast<T*>(c);
        LearnCast(cls, target,
                  t ? static_cast<int32_t>(reinterpret_cast<char*>(const_cast<std::remove_cv_t<T>*>(t)) -
                                           reinterpret_cast<char*>(c))
                    : kCastNone);
        return t;
    }
    if (offset == kCastNone) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
}

}  // namespace detail

}  // namespace engine

#include "engine/objects/GameObject.h"
