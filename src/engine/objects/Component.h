// A part of a GameObject. The object owns its components; a component never outlives it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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
    bool destroying_ = false;           // teardown started (OnDisable/OnDestroy delivered or under way)
};

}  // namespace engine

#include "engine/objects/GameObject.h"
