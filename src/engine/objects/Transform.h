// Position, rotation and scale of an object relative to its parent, and the hierarchy view.
// The hierarchy itself (who owns whom) lives in GameObject; a Transform is its spatial face.
#pragma once

#include <string_view>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/objects/Component.h"

namespace engine {

class ChildRange;

class Transform : public Component {
public:
    // local space (relative to the parent)
    virtual Vector3 localPosition() const { return localPosition_; }
    virtual void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) { localRotation_ = q; }
    /// Degrees, each in [0, 360).
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 deg) { localRotation_ = Quaternion::Euler(deg); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }

    // world space
    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }
    /// Product of the scales up the chain (exact without rotated non-uniform parents).
    Vector3 lossyScale() const;
    /// Moves by a world-space offset.
    void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    /// Local point -> world point (and back).
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    /// Directions are rotated only; vectors are rotated and scaled.
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }
    Vector3 TransformVector(Vector3 local) const;

    // hierarchy
    /// The parent's transform, or nullptr at a scene root.
    Transform* parent() const;
    /// Moves this object under `newParent` (nullptr: to the root of its scene) as the last child.
    /// With worldPositionStays the world position, rotation and scale are kept; otherwise the
    /// local values are. Refused (logged) for a parent inside this subtree or a destroyed object;
    /// deferred (logged) while the children involved are being walked.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    /// The top-most ancestor (this at a root).
    Transform* root() const;
    int childCount() const;
    /// Child by sibling index; nullptr (logged) when out of range.
    Transform* GetChild(int index) const;
    /// Walks the children in order. While a walk is alive, changes to any child list are
    /// deferred until it ends (with a log line); take GetChildren() to change children in a loop.
    ChildRange children() const;
    /// Snapshot of the children in order.
    std::vector<Transform*> GetChildren() const;
    int GetSiblingIndex() const;
    /// Moves among its siblings; the index is clamped to the valid range.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    /// Descendant by "Child/Grandchild" path of names (inactive ones included), or nullptr.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;

private:
    friend class GameObject;
    friend class detail::Lifecycle;

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1, 1, 1};
};

}  // namespace engine
