/*
 * Implements the object tree: creating, finding, activating and destroying objects, and attaching
 * components to them. Parents own their children and objects own their components through
 * unique_ptr, while the shared engine state holds the scenes, the destroy queues and the count of
 * child walks in progress. Changes that affect active state go through Lifecycle, after the flags
 * have been updated. Structural changes requested during a child walk are postponed, and the last
 * ChildRange to end runs the deferred ones.
 */
#include "engine/objects/GameObject.h"

#include "base/Debug.h"
#include "engine/EngineState.h"
#include "engine/objects/RectTransform.h"
#include "engine/templates/ComponentRegistry.h"

namespace engine {

using detail::Lifecycle;
using detail::S;

namespace {
// Empty parts are dropped, so "/a//b/" gives "a" and "b", and "" or "/" gives an empty list. The
// parts are views into path, so its text must outlive them.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// Depth-first, with a parent tested before its children and siblings in order. An inactive object
// ends the search of its whole branch, since nothing below it can be active.
GameObject* FindInSubtree(GameObject& go, std::string_view name) {
    if (!go.activeInHierarchy()) return nullptr;
    if (go.name() == name) return &go;
    for (int i = 0; i < go.childCount(); ++i) {
        if (GameObject* found = FindInSubtree(*go.GetChild(i), name)) return found;
    }
    return nullptr;
}

// Appends matches in the same parent-first order, also skipping whole inactive branches; matching
// an object does not stop the descent into its children.
void CollectTagged(GameObject& go, std::string_view tag, std::vector<GameObject*>& out) {
    if (!go.activeInHierarchy()) return;
    if (go.CompareTag(tag)) out.push_back(&go);
    for (int i = 0; i < go.childCount(); ++i) CollectTagged(*go.GetChild(i), tag, out);
}
}  // namespace

// ---- Component / Behaviour ------------------------------------------------------------------

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // The flag is already stored, so on an unattached or inactive behaviour the change is only
    // remembered; Sync runs just when the object is active and can react now.
    if (gameObject_ != nullptr && !destroying_ && gameObject_->activeInHierarchy()) Lifecycle::Sync(*this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    // The enabled flag is deliberately absent from this test: a disabled behaviour on an active
    // object can still start routines.
    if (destroying_ || gameObject_ == nullptr || !gameObject_->activeInHierarchy()) {
        Debug::LogError("StartRoutine on '" + (gameObject_ ? gameObject_->name() : std::string("?")) +
                        "': the object is inactive or destroyed, so the routine was not started "
                        "(start routines from OnEnable or Start, or after SetActive(true))");
        return {};
    }
    return S().routines.Start(*this, std::move(routine));
}

// Passes this behaviour as the owner, so that a handle belonging to another one is not stopped.
void Behaviour::StopRoutine(RoutineHandle handle) { S().routines.StopOwned(handle, *this); }

void Behaviour::StopAllRoutines() { S().routines.StopAll(*this); }

// ---- GameObject -----------------------------------------------------------------------------

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {
    // The transform takes slot 0 of components_, and MakeRectTransform relies on finding it there.
    // Owner and class key are set before Enlist, because the live lists are kept per class.
    components_.push_back(std::make_unique<Transform>());
    transform_ = static_cast<Transform*>(components_.front().get());
    transform_->gameObject_ = this;
    transform_->classKey_ = detail::TypeKey<Transform>();
    Lifecycle::Enlist(*transform_);
}

GameObject::~GameObject() {
    // Children go first, while this object's own components still exist.
    children_.clear();
    components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    auto& s = S();
    GameObject* p = parent ? parent->gameObject() : nullptr;
    // A parent being destroyed must not gain children, so the new object falls back to the root of
    // the active scene.
    if (p != nullptr && p->destroying_) {
        Debug::LogError("GameObject::Create('" + name + "'): the parent '" + p->name() +
                        "' is destroyed; the object is created at the scene root instead");
        p = nullptr;
    }
    Scene* scene = p ? p->scene_ : s.activeScene.get();
    std::unique_ptr<GameObject> go(new GameObject(std::move(name), scene));
    // Taken before ownership moves into the tree; the move transfers the pointer, not the object,
    // so raw stays valid.
    GameObject* raw = go.get();
    // Adding to a child list during a walk could invalidate the iteration. The object therefore
    // starts as a scene root, and until the walk ends its parent is not the requested one.
    if (p != nullptr && s.childWalks > 0) {
        Debug::LogWarning("GameObject::Create('" + raw->name() + "') under '" + p->name() +
                          "' while children are being walked: it is parented when the walk ends "
                          "(create children after the loop)");
        Lifecycle::Attach(std::move(go), nullptr, scene);
        raw->transform()->SetParent(parent, false);  // deferred by the walk guard
        return raw;
    }
    Lifecycle::Attach(std::move(go), p, scene);
    return raw;
}

// Create first gives the object a plain Transform, which MakeRectTransform then replaces; pointers
// to the first transform should not be kept.
GameObject* GameObject::CreateUI(std::string name, Transform* parent) {
    GameObject* go = Create(std::move(name), parent);
    go->MakeRectTransform();
    return go;
}

void GameObject::SetLayer(int layer) {
    // A rejected value leaves the current layer unchanged.
    if (layer < 0 || layer > 31) {
        Debug::LogError("SetLayer(" + std::to_string(layer) + ") on '" + name_ + "': layers are 0..31");
        return;
    }
    layer_ = layer;
}

// Walks up to the root on each call, so the cost grows with depth. One ancestor that is switched
// off or being destroyed makes the whole branch inactive.
bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o != nullptr; o = o->parent_) {
        if (!o->activeSelf_ || o->destroying_) return false;
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (!Usable("SetActive")) return;
    if (activeSelf_ == active) return;
    // The state is read on both sides of the flag change. Switching on a child under an inactive
    // parent gives false both times, so the version still changes but no Refresh follows.
    bool before = activeInHierarchy();
    activeSelf_ = active;
    bool after = activeInHierarchy();
    Lifecycle::Changed();
    if (before != after) Lifecycle::Refresh(*this, after);
}

// Gives nullptr while the object still has a plain Transform.
RectTransform* GameObject::rectTransform() const { return detail::ComponentAs<RectTransform>(transform_); }

GameObject* GameObject::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

// Unlike Find, this also matches inactive children. At each level the first sibling with the right
// name is taken and the others are not tried; an empty path returns this object.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* at = this;
    for (std::string_view part : SplitPath(path)) {
        const GameObject* next = nullptr;
        for (const auto& c : at->children_) {
            if (!c->destroying_ && c->name_ == part) {
                next = c.get();
                break;
            }
        }
        if (next == nullptr) return nullptr;
        at = next;
    }
    return const_cast<GameObject*>(at);
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    auto parts = SplitPath(nameOrPath);
    if (parts.empty()) return nullptr;
    // A bare name is searched for at any depth. A slash anywhere makes it a path from a root, so
    // "/Hud" matches only a root called Hud.
    if (parts.size() == 1 && nameOrPath.find('/') == std::string_view::npos) {
        for (GameObject* root : detail::AllRoots()) {
            if (GameObject* found = FindInSubtree(*root, nameOrPath)) return found;
        }
        return nullptr;
    }
    for (GameObject* root : detail::AllRoots()) {
        if (root->name_ != parts[0]) continue;
        GameObject* at = root;
        // Descends one part at a time and stops at the first missing one. Activity is checked only
        // on the final object, which covers its ancestors too; on failure the next root of the
        // same name is tried.
        for (size_t i = 1; at != nullptr && i < parts.size(); ++i) at = at->FindChild(parts[i]);
        if (at != nullptr && at->activeInHierarchy()) return at;
    }
    return nullptr;
}

// Gathers the full list and returns its first entry, so it costs as much as
// FindGameObjectsWithTag.
GameObject* GameObject::FindWithTag(std::string_view tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* root : detail::AllRoots()) CollectTagged(*root, tag, out);
    return out;
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const ComponentRegistry::Entry* entry = ComponentRegistry::Find(typeName);
    if (entry == nullptr) {
        Debug::LogError("AddComponent(\"" + std::string(typeName) + "\") on '" + name_ +
                        "': no component type of that name is registered (ENGINE_REGISTER_COMPONENT)");
        return nullptr;
    }
    if (!Usable("AddComponent")) return nullptr;
    // The count shows whether the registry entry attached anything; without growth the result is
    // nullptr rather than some earlier component.
    size_t before = components_.size();
    entry->add(*this);
    return components_.size() > before ? components_.back().get() : nullptr;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, uint8_t tickMask) {
    component->gameObject_ = this;
    // b points at the component itself, so it remains usable after the unique_ptr is moved into
    // components_.
    auto* b = detail::ComponentAs<Behaviour>(component.get());
    if (b != nullptr) b->tickMask_ = tickMask;
    Lifecycle::Enlist(*component);
    Lifecycle::Changed();
    components_.push_back(std::move(component));
    // Sync comes last because it can run hooks, and those must find the component in the list with
    // its owner and tick mask set.
    if (b != nullptr && activeInHierarchy()) Lifecycle::Sync(*b);
}

void GameObject::MakeRectTransform() {
    // Calling this again on an object that already has a RectTransform does nothing.
    if (rectTransform() != nullptr || !Usable("AddComponent<RectTransform>")) return;
    auto rt = std::make_unique<RectTransform>();
    Transform* old = transform_;
    rt->gameObject_ = this;
    rt->classKey_ = detail::TypeKey<RectTransform>();
    // The local pose is carried over. Parent and child links belong to GameObject, so swapping the
    // transform leaves the tree intact.
    rt->localRotation_ = old->localRotation_;
    rt->localScale_ = old->localScale_;
    rt->SetLocalPosition(old->localPosition_);
    old->destroying_ = true;
    Lifecycle::Delist(*old);
    Lifecycle::Enlist(*rt);
    Lifecycle::Changed();
    old->ReleaseHandle();
    auto& s = S();
    // The old transform is moved aside before slot 0 is overwritten; otherwise the assignment
    // would delete it at once, while code further up the call stack may still be using it.
    s.graveComponents.push_back(std::move(components_.front()));
    components_.front() = std::move(rt);
    // Must point to the replacement before the graveyard may be released, or it would refer to
    // freed memory.
    transform_ = static_cast<Transform*>(components_.front().get());
    Lifecycle::ReleaseGraveyardIfIdle();
}

bool GameObject::Usable(const char* operation) const {
    if (!destroying_) return true;
    Debug::LogError(std::string(operation) + " on '" + name_ + "': the object is destroyed");
    return false;
}

int GameObject::SendMessage(std::string_view method) {
    // Weak references to the current components are collected first, since a handler may add or
    // destroy some. Added ones do not get this message, and destroyed ones come back as null and
    // are skipped.
    std::vector<Weak<Component>> targets;
    for (const auto& c : components_) targets.emplace_back(c.get());
    int answered = 0;
    for (auto& w : targets) {
        Component* c = w.get();
        if (c == nullptr) continue;
        const ComponentRegistry::Entry* entry = ComponentRegistry::FindByType(typeid(*c));
        bool called = false;
        if (entry != nullptr) Lifecycle::Call([&] { called = entry->callMethod(*c, method); });
        // Counts the components whose class has the method, not those merely visited.
        if (called) ++answered;
    }
    return answered;
}

// ---- ChildRange -----------------------------------------------------------------------------

ChildRange::ChildRange(const GameObject* owner) : owner_(owner) { ++S().childWalks; }

ChildRange::~ChildRange() {
    auto& s = S();
    // Walks can nest; with two open, the inner one brings the count to 1 and leaves the deferred
    // work to the outer.
    if (--s.childWalks > 0) return;
    while (!s.deferredHierarchy.empty() && s.childWalks == 0) {
        // The batch is moved out before it runs, because an operation may queue further ones and
        // growing the vector would break the loop. The outer while then picks up those additions.
        auto ops = std::move(s.deferredHierarchy);
        s.deferredHierarchy.clear();
        for (auto& op : ops) op();
    }
}

// ---- free functions -------------------------------------------------------------------------

void Destroy(GameObject* object) {
    // The request flag keeps an object from being queued twice. The queue holds ids instead of
    // pointers, so an object torn down earlier leaves no dangling entry.
    if (object == nullptr || !object->alive() || object->destroyRequested_) return;
    object->destroyRequested_ = true;
    S().pendingDestroy.push_back(object->instanceId());
}

void Destroy(Component* component) {
    if (component == nullptr || !component->alive()) return;
    S().pendingDestroy.push_back(component->instanceId());
}

void DestroyImmediate(GameObject* object) {
    if (object == nullptr || !object->alive()) return;
    auto& s = S();
    // Tearing down now would change child lists under a running loop, so the request joins the
    // ordinary destroy queue.
    if (s.childWalks > 0) {
        Debug::LogWarning("DestroyImmediate('" + object->name() +
                          "') while children are being walked: destroyed at the end of the frame "
                          "instead (use Destroy, or collect the objects first)");
        Destroy(object);
        return;
    }
    // Teardown comes first and memory is released afterwards, only if the engine is idle, so a
    // call made from inside a hook does not free objects still in use.
    Lifecycle::TeardownObject(*object);
    Lifecycle::ReleaseGraveyardIfIdle();
}

void DestroyImmediate(Component* component) {
    if (component == nullptr || !component->alive()) return;
    Lifecycle::TeardownComponent(*component);
    Lifecycle::ReleaseGraveyardIfIdle();
}

void DontDestroyOnLoad(GameObject* object) {
    if (object == nullptr || !object->alive()) return;
    if (object->parent() != nullptr) {
        Debug::LogWarning("DontDestroyOnLoad('" + object->name() +
                          "'): only root objects can survive scene loads; call it on the root");
        return;
    }
    auto& s = S();
    // Already persistent, so repeated calls do not detach and reattach the object.
    if (object->scene() == s.persistentScene.get()) return;
    // Detach hands over ownership and Attach passes it to the persistent scene; the object itself
    // stays at the same address.
    Lifecycle::Attach(Lifecycle::Detach(*object), nullptr, s.persistentScene.get());
}

namespace detail {

uint32_t NextTypeKey() {
    // Incremented before use, so the first key is 1 and 0 stays free to mean a class without a
    // key, which ComponentAs handles by dynamic_cast.
    static uint32_t next = 0;
    return ++next;
}

void LearnCast(uint32_t classKey, uint32_t targetKey, int32_t offset) {
    // Grows the table only as far as needed: class 3 with target 5 needs four rows and six cells
    // in row 3. New cells are marked unknown, so they are not mistaken for a real offset of 0.
    if (castTable.size() <= classKey) castTable.resize(classKey + 1);
    auto& row = castTable[classKey];
    if (row.size() <= targetKey) row.resize(targetKey + 1, kCastUnknown);
    row[targetKey] = offset;
}

uint64_t HierarchyVersion() { return S().hierarchyVersion; }

uint64_t FrameStepSerial() {
    auto& s = S();
    // Outside a frame the result is 0, whatever the step counter holds.
    return s.inFrame ? s.frameStep : 0;
}

std::vector<Component*> FindLive(bool (*isA)(Component*), bool includeInactive) {
    return Lifecycle::FindLive(isA, includeInactive);
}

// Returns a fresh list, so callers may change the scenes while looping over it. Roots of the
// active scene come first, which decides which match Find returns when names repeat.
std::vector<GameObject*> AllRoots() {
    auto& s = S();
    std::vector<GameObject*> out;
    for (Scene* scene : {s.activeScene.get(), s.persistentScene.get()}) {
        if (scene == nullptr) continue;
        for (GameObject* r : scene->GetRootGameObjects()) {
            if (!r->destroying_) out.push_back(r);
        }
    }
    return out;
}
}  // namespace detail

}  // namespace engine
