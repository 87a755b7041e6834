// A named node of the scene: a transform, components and child objects.
//
// THE LIFECYCLE ORDER (pinned by tests/engine/LifecycleTest.cpp)
//
//  * Awake runs once per behaviour when its object is first active in the hierarchy: inside
//    AddComponent on an active object, or at the first activation of an inactive one. It runs
//    for disabled behaviours too. Template instances receive it after all their fields are set.
//  * Activation walks the subtree parents first (pre-order, children in sibling order); for each
//    object its behaviours in component order get Awake (first time) then OnEnable (if enabled).
//  * Start runs once, in the Start phase of the first frame after the behaviour was enabled,
//    before its first FixedUpdate/Update/LateUpdate. A behaviour disabled before then gets Start
//    when it is next enabled.
//  * Deactivation (SetActive(false) here or on an ancestor, or SetEnabled(false)) delivers
//    OnDisable children first (post-order), stops the routines of every behaviour of every object
//    that left the active hierarchy, and takes them off the tick lists. Disabling one behaviour
//    does not stop its routines.
//  * Destruction (Destroy at the end of the frame, DestroyImmediate at once) of an object
//    covers its whole subtree: first OnDisable for all that were enabled (children first), then
//    OnDestroy for all that had been awake (children first); routines are stopped and every
//    handle to the objects and their components reads null. Memory is released at the end of
//    the frame, so code that is still running on a destroyed object stays valid until it returns.
//  * Objects created (or enabled) during a frame get Start in the next frame; components added
//    while the object is inactive wait for its activation.
//
// Ownership: a scene owns its root objects, each object owns its children and components
// (unique_ptr). Raw pointers returned here are transient: keep a Weak<T> across frames.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/objects/Behaviour.h"
#include "engine/objects/Component.h"
#include "engine/objects/Transform.h"

namespace engine {

class Scene;
class RectTransform;
class GameObject;

namespace detail {
/// Every root object of the loaded scenes (active scene first, then the persistent root).
std::vector<GameObject*> AllRoots();
/// Live components of the loaded scenes whose class `isA` accepts (asked once per class), in
/// hierarchy order: the engine keeps a list of the live components of each class, so this
/// costs what it finds, not the size of the scene.
std::vector<Component*> FindLive(bool (*isA)(Component*), bool includeInactive);
/// Changes whenever an object is created, destroyed, moved, activated or deactivated, or a
/// component is added, removed, enabled or disabled. Caches of what the tree shows key on it.
uint64_t HierarchyVersion();
/// Changes at every step of a frame (input, physics, Start, Update, ...); 0 between frames.
/// A cache of values the game may set freely (alphas, sorting orders) lives at most one step.
uint64_t FrameStepSerial();
}

class GameObject final : public Object {
public:
    ~GameObject() override;

    // creation
    /// A new active object at the root of the active scene, or as the last child of `parent`.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    /// The same with a RectTransform (UI objects).
    static GameObject* CreateUI(std::string name, Transform* parent = nullptr);

    // identity
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    /// Layer 0..31, used by ray cast masks.
    int layer() const { return layer_; }
    void SetLayer(int layer);

    // activation
    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active (and not destroyed).
    bool activeInHierarchy() const;
    /// Activates or deactivates this object; runs the lifecycle of the subtree at once.
    void SetActive(bool active);

    // hierarchy
    Transform* transform() const { return transform_; }
    /// The RectTransform, or nullptr for a plain transform.
    RectTransform* rectTransform() const;
    Scene* scene() const { return scene_; }
    GameObject* parent() const { return parent_; }
    /// Child object by sibling index or nullptr.
    GameObject* GetChild(int index) const;
    int childCount() const { return static_cast<int>(children_.size()); }
    /// Descendant by "Child/Grandchild" path (inactive ones included), or nullptr.
    GameObject* FindChild(std::string_view path) const;
    /// True once Destroy was called (the object lives until the end of the frame).
    bool destroyRequested() const { return destroyRequested_; }

    // global lookups over the loaded scenes (active scene and the persistent root)
    /// First active object with this name, or with this "Root/Child" path; nullptr if none.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    // components
    /// Creates and attaches a T. On an active object T's Awake and OnEnable run before this
    /// returns. AddComponent<RectTransform>() turns the transform into a rectangle (keeping it).
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    /// The same by registered type name (templates); nullptr (logged) for an unknown name.
    Component* AddComponent(std::string_view typeName);
    /// First component that is a T (derived types count), or nullptr.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    /// First T on this object or a descendant (pre-order); inactive objects only if asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// First T on this object or an ancestor.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    /// All components in order; the transform is first. Transient.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// Calls the reflected method `method` (no arguments) on every component that lists it;
    /// returns how many answered.
    int SendMessage(std::string_view method);

private:
    friend class Transform;
    friend class Scene;
    friend class ChildRange;
    friend class Engine;
    friend class detail::Lifecycle;
    friend void Destroy(GameObject*);
    friend std::vector<GameObject*> detail::AllRoots();

    GameObject(std::string name, Scene* scene);
    void AttachComponent(std::unique_ptr<Component> component, uint8_t tickMask);
    void MakeRectTransform();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;
    bool Usable(const char* operation) const;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyRequested_ = false;  // Destroy() called, takes effect at the end of the frame
    bool destroying_ = false;        // teardown started; no longer part of the live hierarchy
    Scene* scene_ = nullptr;         // the scene that owns the root of this subtree
    GameObject* parent_ = nullptr;   // owner of this object; nullptr at a scene root
    Transform* transform_ = nullptr; // components_[0]
    uint32_t siblingIndex_ = 0;      // position among its siblings (or its scene's roots)
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

/// Walks a transform's children in order; see Transform::children().
class ChildRange {
public:
    class iterator {
    public:
        using value_type = Transform*;
        using difference_type = std::ptrdiff_t;
        Transform* operator*() const { return (*it_)->transform(); }
        iterator& operator++() {
            ++it_;
            return *this;
        }
        friend bool operator==(const iterator& a, const iterator& b) { return a.it_ == b.it_; }

    private:
        friend class ChildRange;
        explicit iterator(std::vector<std::unique_ptr<GameObject>>::const_iterator it) : it_(it) {}
        std::vector<std::unique_ptr<GameObject>>::const_iterator it_;
    };

    explicit ChildRange(const GameObject* owner);
    ~ChildRange();
    ChildRange(const ChildRange&) = delete;
    ChildRange& operator=(const ChildRange&) = delete;

    iterator begin() const { return iterator(owner_->children_.begin()); }
    iterator end() const { return iterator(owner_->children_.end()); }

private:
    const GameObject* owner_;
};

// ---- free functions ------------------------------------------------------------------------

/// Destroys the object (and its subtree) or the component at the end of the frame.
void Destroy(GameObject* object);
void Destroy(Component* component);
/// Destroys now: callbacks run and handles read null before it returns; the memory goes at the
/// end of the frame. While a child list involved is being walked it falls back to Destroy (logged).
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);
/// Moves a root object to the persistent root that survives scene loads (logged for non-roots).
void DontDestroyOnLoad(GameObject* object);
/// Every live component of type T in the loaded scenes, in hierarchy order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <class T>
T* FindObjectOfType(bool includeInactive = false);

// ---- templates -----------------------------------------------------------------------------

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must be a Component");
    if constexpr (std::is_same_v<T, RectTransform>) {
        static_assert(sizeof...(Args) == 0);
        MakeRectTransform();
        return rectTransform();
    } else {
        static_assert(!std::is_base_of_v<Transform, T>, "an object has exactly one transform");
        if (!Usable("AddComponent")) return nullptr;
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        component->classKey_ = detail::TypeKey<T>();
        AttachComponent(std::move(component), detail::TickMaskOf<T>());
        return raw;
    }
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (c->destroying_) continue;
        if (auto* t = detail::ComponentAs<T>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (c->destroying_) continue;
        if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (destroying_ || (!includeInactive && !activeInHierarchy())) return;
    for (const auto& c : components_) {
        if (c->destroying_) continue;
        if (auto* t = detail::ComponentAs<T>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (const auto& child : children_) {
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* o = this; o != nullptr; o = o->parent_) {
        if (!includeInactive && !o->activeInHierarchy()) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<Component*> found =
        detail::FindLive([](Component* c) { return detail::ComponentAs<T>(c) != nullptr; }, includeInactive);
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found) out.push_back(detail::ComponentAs<T>(c));
    return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    std::vector<T*> all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

}  // namespace engine
