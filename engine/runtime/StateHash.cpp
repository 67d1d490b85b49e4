// FNV-1a over the scene in object order.
#include "engine/runtime/StateHash.h"

#include <cstring>

#include "engine/runtime/Runtime.h"

namespace engine {

namespace {
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n)
    {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <class T>
    void value(const T& v)
    {
        bytes(&v, sizeof v);
    }
};
} // namespace

uint64_t stateHash(const Runtime& runtime)
{
    Fnv f;
    f.value(runtime.time().time());
    f.value(runtime.time().frameCount());
    for (const auto& o : runtime.objects()) {
        if (o->destroyPending())
            continue;
        f.bytes(o->name().data(), o->name().size());
        f.value(o->activeSelf());
        glm::vec3 p = o->transform().localPosition();
        glm::quat q = o->transform().localRotation();
        f.value(p);
        f.value(q);
        f.value(o->components().size());
    }
    return f.h;
}

} // namespace engine
