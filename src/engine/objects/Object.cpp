#include "engine/objects/Object.h"

#include <vector>

namespace engine {

namespace {
struct HandleSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
// Process-wide so that a handle kept past its engine still reads null instead of reaching an
// object of the next engine: generations only ever move on.
std::vector<HandleSlot>& Slots() {
    static std::vector<HandleSlot> slots(1);
    return slots;
}
std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t> free;
    return free;
}
}  // namespace

Object::Object() {
    auto& slots = Slots();
    auto& free = FreeSlots();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].object = this;
    id_ = {index, slots[index].generation};
}

Object::~Object() { ReleaseHandle(); }

void Object::ReleaseHandle() {
    auto& slots = Slots();
    if (id_.index == 0 || id_.index >= slots.size()) return;
    HandleSlot& s = slots[id_.index];
    if (s.object != this || s.generation != id_.generation) return;
    s.object = nullptr;
    if (++s.generation == 0) s.generation = 1;
    FreeSlots().push_back(id_.index);
}

namespace detail {
Object* ResolveObject(ObjectId id) {
    auto& slots = Slots();
    if (id.index == 0 || id.index >= slots.size()) return nullptr;
    const HandleSlot& s = slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}
}  // namespace detail

}  // namespace engine
