// FNV-1a over the scene in object order.
#include "engine/runtime/StateHash.h"

#include <cstring>

#include "engine/platform/Fnv.h"
#include "engine/runtime/Runtime.h"

namespace engine {

// Folds the clock, the frame count and then the objects into one running hash, so the order of
// objects and fields matters.
uint64_t stateHash(const Runtime& runtime)
{
    Fnv f;
    f.value(runtime.time().time());
    f.value(runtime.time().frameCount());
    for (const auto& o : runtime.objects()) {
        // An object awaiting destruction hashes as if already gone.
        if (o->destroyPending())
            continue;
        f.bytes(o->name().data(), o->name().size());
        f.value(o->activeSelf());
        glm::vec3 p = o->transform().localPosition();
        glm::quat q = o->transform().localRotation();
        f.value(p);
        f.value(q);
        f.value(o->transform().localScale());
        // Only the count: component state is not hashed.
        f.value(o->components().size());
    }
    return f.h;
}

} // namespace engine
