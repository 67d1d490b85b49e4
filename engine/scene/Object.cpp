// Slot registry behind the weak handles.
#include "engine/scene/Object.h"

namespace engine {

std::vector<uint32_t>& ObjectRegistry::generations()
{
    static std::vector<uint32_t> g;
    return g;
}

std::vector<uint32_t>& ObjectRegistry::freeList()
{
    static std::vector<uint32_t> f;
    return f;
}

ObjectRegistry::Slot ObjectRegistry::acquire()
{
    auto& gens = generations();
    auto& free = freeList();
    if (!free.empty()) {
        uint32_t index = free.back();
        free.pop_back();
        return {index, gens[index]};
    }
    gens.push_back(1);
    return {static_cast<uint32_t>(gens.size() - 1), 1};
}

void ObjectRegistry::release(Slot slot)
{
    if (!alive(slot))
        return;
    auto& gens = generations();
    uint32_t next = gens[slot.index] + 1;
    gens[slot.index] = next == 0 ? 1 : next;
    freeList().push_back(slot.index);
}

} // namespace engine
