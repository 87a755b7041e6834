// Base of everything the engine owns (objects and components) and the weak handle that reaches
// one without keeping it alive.
//
// Every Object takes a slot in one process-wide table; a handle is (slot, generation). When the
// object is destroyed its slot's generation moves on, so every handle to it reads as null from
// that moment — also after the memory is reused — instead of reaching some other object.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

namespace engine {

/// Identity of an engine object; {0,0} is "none". Unique for the life of the process.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    friend auto operator<=>(const ObjectId&, const ObjectId&) = default;
};

class Object;

namespace detail {
class Lifecycle;
struct HandleSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
/// Process-wide so that a handle kept past its engine still reads null instead of reaching an
/// object of the next engine: generations only ever move on. Slot 0 is "none".
inline std::vector<HandleSlot> handleSlots;
/// The live object behind an id, or nullptr once it was destroyed. Inline: every Weak read.
inline Object* ResolveObject(ObjectId id) {
    if (id.index == 0 || id.index >= handleSlots.size()) return nullptr;
    const HandleSlot& s = handleSlots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}
}  // namespace detail

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    /// Stable identity; handles compare by it.
    ObjectId instanceId() const { return id_; }
    /// False from the moment the object is destroyed (DestroyImmediate or the end-of-frame flush).
    bool alive() const { return detail::ResolveObject(id_) == this; }

protected:
    Object();

private:
    friend class Engine;
    friend class GameObject;
    friend class detail::Lifecycle;
    /// Makes every handle to this object read null; idempotent.
    void ReleaseHandle();

    ObjectId id_;
};

/// Weak, generation-checked reference to an engine object. Cheap to copy (8 bytes); reads as
/// null once the target is destroyed. Use it for anything that may outlive its target.
///
///   Weak<Text> title = go->GetComponent<Text>();
///   if (title) title->SetText("...");       // "the target still exists" is a real check
///
/// Remarks: a handle to an object that Destroy() was called on stays valid until the end of
/// that frame, when the destruction takes effect.
template <class T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}  // NOLINT: null handles read naturally
    Weak(T* target) : id_(target ? static_cast<const Object*>(target)->instanceId() : ObjectId{}) {}  // NOLINT
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    Weak(const Weak<U>& other) : id_(other.id()) {}  // NOLINT

    /// The target, or nullptr once it was destroyed. Transient: do not store the raw pointer.
    T* get() const { return static_cast<T*>(detail::ResolveObject(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    /// The id it was made from (stays set after the target died).
    ObjectId id() const { return id_; }
    void reset() { id_ = {}; }

    friend bool operator==(const Weak& a, const Weak& b) { return a.id_ == b.id_; }
    friend bool operator==(const Weak& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Weak& a, const T* p) { return a.get() == p; }
    friend auto operator<=>(const Weak& a, const Weak& b) { return a.id_ <=> b.id_; }

private:
    ObjectId id_;
};

}  // namespace engine

template <class T>
struct std::hash<engine::Weak<T>> {
    size_t operator()(const engine::Weak<T>& w) const noexcept {
        return std::hash<uint64_t>{}((uint64_t(w.id().index) << 32) | w.id().generation);
    }
};
