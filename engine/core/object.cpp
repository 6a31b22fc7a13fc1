// The slot table behind object handles: index plus generation, reused through a free list.
#include "engine/core/object.h"

#include <vector>

namespace pel {
namespace {

// Objects register themselves in a shared slot table on construction and leave it on destruction,
// while resolveObject turns an id back into a pointer. An id resolves while its generation matches
// the slot's.
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct SlotTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is the null handle
    std::vector<std::uint32_t> freeList;
};

SlotTable& table()
{
    static SlotTable t;
    return t;
}

}

Object::Object()
{
    auto& t = table();
    std::uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[index].object = this;
    id_ = ObjectId{index, t.slots[index].generation};
}

Object::~Object()
{
    auto& t = table();
    Slot& slot = t.slots[id_.index];
    slot.object = nullptr;
    // Outdates the ids handed out so far: after {5, 1} dies, the next object in slot 5 is {5, 2},
    // and {5, 1} resolves to null.
    ++slot.generation;
    t.freeList.push_back(id_.index);
}

namespace detail {

Object* resolveObject(ObjectId id)
{
    const auto& slots = table().slots;
    if (id.index == 0 || id.index >= slots.size()) return nullptr;
    const Slot& slot = slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

}
}
