// Slot registry behind the weak handles.
#include "engine/scene/Object.h"

namespace engine {

// Hands out slot indices and reuses released ones; release raises the slot's generation so that
// older handles stop matching, and wraps past 0 because alive treats 0 as no slot.
ObjectRegistry::Slot ObjectRegistry::acquire()
{
    if (!free_.empty()) {
        uint32_t index = free_.back();
        free_.pop_back();
        return {index, generations_[index]};
    }
    generations_.push_back(1);
    return {static_cast<uint32_t>(generations_.size() - 1), 1};
}

void ObjectRegistry::release(Slot slot)
{
    // A repeated release fails here, so an index cannot enter the free list twice.
    if (!alive(slot))
        return;
    uint32_t next = generations_[slot.index] + 1;
    generations_[slot.index] = next == 0 ? 1 : next;
    free_.push_back(slot.index);
}

} // namespace engine
