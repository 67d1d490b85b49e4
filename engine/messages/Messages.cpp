// Message delivery.
#include "engine/messages/Messages.h"

#include <algorithm>
#include <array>

#include "engine/platform/Log.h"

namespace engine {
namespace detail {

namespace {
int deliverTo(GameObject& object, Name message, TypeKey type, const void* arg)
{
    if (!object.activeInHierarchy())
        return 0;
    auto& cache = object.dispatchCache();
    if (cache.message != message.id() || cache.argType != type || cache.version != object.componentsVersion()) {
        cache.targets.clear();
        for (const auto& owned : object.components()) {
            const MethodInfo* m = owned->info().find(message);
            if (m && (!m->argType || m->argType == type))
                cache.targets.emplace_back(owned.get(), m->thunk);
        }
        cache.message = message.id();
        cache.argType = type;
        cache.version = object.componentsVersion();
        cache.single = cache.targets.size() == 1 ? cache.targets[0].first : nullptr;
        cache.singleThunk = cache.targets.size() == 1 ? cache.targets[0].second : nullptr;
    }
    if (cache.targets.size() == 1) { // the usual case, without copying the list
        auto [c, thunk] = cache.targets[0];
        if (c->destroyed())
            return 0;
        // Copied into the lambda: clang 14 cannot capture structured bindings, and the fuzz build uses it.
        object.world().guarded(c, message, [&, c = c, thunk = thunk] { thunk(*c, arg); });
        return 1;
    }
    // A receiver may add components or send other messages here (rebuilding the cache), so walk a
    // copy; on the stack for the usual few receivers.
    using Target = std::pair<Component*, void (*)(Component&, const void*)>;
    const size_t n = cache.targets.size();
    std::array<Target, 8> local;
    std::vector<Target> heap;
    Target* targets = local.data();
    if (n > local.size()) {
        heap = cache.targets;
        targets = heap.data();
    } else {
        std::copy(cache.targets.begin(), cache.targets.end(), local.begin());
    }
    int called = 0;
    for (size_t i = 0; i < n; ++i) {
        auto [c, thunk] = targets[i];
        if (c->destroyed())
            continue;
        ++called;
        object.world().guarded(c, message, [&, c = c, thunk = thunk] { thunk(*c, arg); });
    }
    return called;
}
} // namespace

int deliver(GameObject& object, Name message, TypeKey type, const void* arg, Receiver receiver, bool upwards)
{
    World& world = object.world();
    int called = deliverTo(object, message, type, arg);
    if (upwards) {
        // Objects are destroyed only at the end of the frame, so the chain stays valid meanwhile.
        for (GameObject* p = object.parent(); p; p = p->parent())
            called += deliverTo(*p, message, type, arg);
    }
    if (called == 0 && receiver == Receiver::Required)
        world.log().error("SendMessage " + message.str() + " has no receiver! (object '" + object.name() + "')");
    return called;
}

} // namespace detail

} // namespace engine
