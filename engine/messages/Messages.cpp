// Message delivery.
#include "engine/messages/Messages.h"

#include "engine/runtime/Runtime.h"

namespace engine {
namespace detail {

namespace {
int deliverTo(GameObject& object, Name message, TypeKey type, const void* arg)
{
    if (!object.activeInHierarchy() || object.destroyPending())
        return 0;
    int called = 0;
    auto& comps = object.components();
    // Index loop: a receiver may add components to its own object.
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->destroyed())
            continue;
        const MethodInfo* m = c->info().find(message);
        if (!m || (m->argType && m->argType != type))
            continue;
        ++called;
        object.runtime().guarded(c, message.str().c_str(), [&] { m->thunk(*c, arg); });
    }
    return called;
}
} // namespace

int deliver(GameObject& object, Name message, TypeKey type, const void* arg, Receiver receiver, bool upwards)
{
    Runtime& runtime = object.runtime();
    Ref<GameObject> start(object);
    int called = deliverTo(object, message, type, arg);
    if (upwards) {
        // A receiver may destroy objects only at the end of the frame, so the chain stays valid.
        for (GameObject* p = start.valid() ? object.parent() : nullptr; p; p = p->parent())
            called += deliverTo(*p, message, type, arg);
    }
    if (called == 0 && receiver == Receiver::Required)
        runtime.log().error("SendMessage " + message.str() + " has no receiver! (object '" + object.name() + "')");
    return called;
}

} // namespace detail

bool callByName(Component& component, Name method)
{
    const MethodInfo* m = component.info().find(method);
    if (!m || m->argType)
        return false;
    component.runtime().guarded(&component, method.str().c_str(), [&] { m->thunk(component, nullptr); });
    return true;
}

} // namespace engine
