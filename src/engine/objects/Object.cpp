/*
 * Gives every Object a slot index and generation, so that handles stop matching once it is
 * released, even after the slot is reused.
 */
#include "engine/objects/Object.h"

#include <vector>

namespace engine {

namespace {
std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t> free;
    return free;
}
}  // namespace

Object::Object() {
    auto& slots = detail::handleSlots;
    if (slots.empty()) slots.emplace_back();  // slot 0: none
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
    auto& slots = detail::handleSlots;
    if (id_.index == 0 || id_.index >= slots.size()) return;
    detail::HandleSlot& s = slots[id_.index];
    // The destructor calls this again after an early release; the slot no longer matches by then.
    if (s.object != this || s.generation != id_.generation) return;
    s.object = nullptr;
    // Wrapping to 0 is skipped, so a released slot never carries generation 0.
    if (++s.generation == 0) s.generation = 1;
    FreeSlots().push_back(id_.index);
}

}  // namespace engine
