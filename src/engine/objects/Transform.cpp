/*
 * Converts between local and world space by walking the parent chain on each call, and edits the
 * hierarchy that GameObject stores. World values are not cached, so moving an ancestor needs no
 * notification to its descendants. Local position is read and written through the virtual
 * accessors, which lets a derived layout supply it. Changes of parent or sibling order go through
 * Lifecycle, and while children are being walked they are queued in the engine state instead of
 * applied.
 */
#include "engine/objects/Transform.h"

#include <algorithm>

#include "base/Debug.h"
#include "engine/EngineState.h"
#include "engine/objects/GameObject.h"

namespace engine {

using detail::Lifecycle;
using detail::S;

namespace {
// A zero scale cannot be inverted; the axis collapses to 0 here, which keeps infinities and NaN
// from division by zero out of the transforms.
float SafeDiv(float a, float b) { return b != 0.0f ? a / b : 0.0f; }
}  // namespace

Vector3 Transform::position() const {
    Transform* p = parent();
    return p ? p->TransformPoint(localPosition()) : localPosition();
}

void Transform::SetPosition(Vector3 world) {
    Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

Quaternion Transform::rotation() const {
    Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion world) {
    Transform* p = parent();
    // rotation() is parent * local, so the parent's inverse has to multiply from the left;
    // quaternion products do not commute.
    localRotation_ = p ? Quaternion::Inverse(p->rotation()) * world : world;
}

Vector3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}

// Applies scale, then rotation, then translation, and hands the result to the parent. With local
// scale 2, no rotation and local position 10, a local 3 becomes 16 in the parent's space.
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 inParent = localRotation_ * Vector3::Scale(localScale_, local) + localPosition();
    Transform* p = parent();
    return p ? p->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint from the root downwards: the ancestors are removed first, then this
// object's translation, rotation and scale. The 16 from the example above gives (16 - 10) / 2 = 3.
// On an axis with zero scale the original coordinate is lost and 0 comes back.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Transform* p = parent();
    Vector3 inParent = p ? p->InverseTransformPoint(world) : world;
    Vector3 q = Quaternion::Inverse(localRotation_) * (inParent - localPosition());
    return {SafeDiv(q.x, localScale_.x), SafeDiv(q.y, localScale_.y), SafeDiv(q.z, localScale_.z)};
}

// Subtracting the transformed origin cancels every translation in the chain and leaves rotation
// and scale.
Vector3 Transform::TransformVector(Vector3 local) const { return TransformPoint(local) - TransformPoint({}); }

// ---- hierarchy ------------------------------------------------------------------------------

Transform* Transform::parent() const {
    GameObject* p = gameObject()->parent();
    return p ? p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* go = gameObject();
    if (!go->Usable("SetParent")) return;
    GameObject* np = newParent ? newParent->gameObject() : nullptr;
    if (np != nullptr && np->destroying_) {
        Debug::LogError("SetParent('" + go->name() + "'): the new parent '" + np->name() + "' is destroyed");
        return;
    }
    if (np == go->parent_) return;
    // A cycle would make the upward walks in position(), root() and IsChildOf() run forever.
    if (np != nullptr && (np == go || newParent->IsChildOf(this))) {
        Debug::LogError("SetParent('" + go->name() + "'): '" + np->name() +
                        "' is inside its own subtree; an object cannot become its own descendant");
        return;
    }
    auto& s = S();
    if (s.childWalks > 0) {
        Debug::LogWarning("SetParent('" + go->name() +
                          "') while children are being walked: applied when the walk ends "
                          "(iterate over GetChildren() to reparent in a loop)");
        Weak<Transform> self(this);
        Weak<Transform> target(newParent);
        // Recorded separately because a target that dies before the queue runs also reads as null;
        // without the flag, the object would be moved to the scene root instead of staying where
        // it is.
        bool toRoot = newParent == nullptr;
        s.deferredHierarchy.push_back([self, target, toRoot, worldPositionStays] {
            if (self && (toRoot || target)) self->SetParent(target.get(), worldPositionStays);
        });
        return;
    }
    // The world pose has to be read before Detach, since these getters go through the current
    // parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    bool wasActive = go->activeInHierarchy();
    Scene* scene = go->scene_;
    Lifecycle::Attach(Lifecycle::Detach(*go), np, scene);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // Divides the old world scale by that of the new parent: a world scale of 6 under a parent
        // scale of 2 needs a local scale of 3.
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
        localScale_ = {SafeDiv(worldScale.x, ps.x), SafeDiv(worldScale.y, ps.y), SafeDiv(worldScale.z, ps.z)};
    }
    // Runs last, when the object already has its new parent and pose, and only if the move changed
    // its effective activity.
    bool isActive = go->activeInHierarchy();
    if (wasActive != isActive) Lifecycle::Refresh(*go, isActive);
}

Transform* Transform::root() const {
    const GameObject* go = gameObject();
    while (go->parent() != nullptr) go = go->parent();
    return go->transform();
}

int Transform::childCount() const { return gameObject()->childCount(); }

Transform* Transform::GetChild(int index) const {
    GameObject* c = gameObject()->GetChild(index);
    if (c == nullptr) {
        Debug::LogError("GetChild(" + std::to_string(index) + ") on '" + gameObject()->name() + "': it has " +
                        std::to_string(childCount()) + " children");
        return nullptr;
    }
    return c->transform();
}

ChildRange Transform::children() const { return ChildRange(gameObject()); }

std::vector<Transform*> Transform::GetChildren() const {
    std::vector<Transform*> out;
    // Collects the pointers by index without opening a ChildRange, so the caller can reparent
    // children while looping over the result.
    for (int i = 0; i < childCount(); ++i) out.push_back(gameObject()->GetChild(i)->transform());
    return out;
}

int Transform::GetSiblingIndex() const {
    GameObject* go = gameObject();
    const auto& list = go->parent_ ? go->parent_->children_ : go->scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == go) return static_cast<int>(i);
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* go = gameObject();
    if (!go->Usable("SetSiblingIndex")) return;
    auto& s = S();
    if (s.childWalks > 0) {
        Debug::LogWarning("SetSiblingIndex('" + go->name() +
                          "') while children are being walked: applied when the walk ends");
        // Held weakly because the object may be destroyed before the walk ends. The index is
        // clamped when the queued call runs, against the list as it is then.
        Weak<Transform> self(this);
        s.deferredHierarchy.push_back([self, index] {
            if (self) self->SetSiblingIndex(index);
        });
        return;
    }
    auto& list = go->parent_ ? go->parent_->children_ : go->scene_->roots_;
    int from = GetSiblingIndex();
    // The list holds at least this object, so the upper bound is never below 0.
    int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == to) return;
    // The target index counts positions after the removal. Moving A in A B C D from 0 to 2 leaves
    // B C D, then inserts at 2 to give B C A D.
    auto owned = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(owned));
    // Siblings before the lower of the two positions did not move, so numbering starts there.
    Lifecycle::NumberSiblings(list, static_cast<size_t>(std::min(from, to)));
    Lifecycle::Changed();
}

void Transform::SetAsLastSibling() {
    GameObject* go = gameObject();
    const auto& list = go->parent_ ? go->parent_->children_ : go->scene_->roots_;
    SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

Transform* Transform::Find(std::string_view path) const {
    GameObject* found = gameObject()->FindChild(path);
    // A path that resolves to this object itself counts as not found, so the result is a real
    // descendant.
    return found && found != gameObject() ? found->transform() : nullptr;
}

// Starts at this transform, so it returns true for itself; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent()) {
        if (t == ancestor) return true;
    }
    return false;
}

}  // namespace engine
