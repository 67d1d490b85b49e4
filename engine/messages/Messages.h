// Messages by name: call every component of an object whose class table has that name.
#pragma once

#include "engine/messages/ClassInfo.h"
#include "engine/messages/Name.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Required: an error line in the log when no component took the message.
enum class Receiver { Required, NotRequired };

namespace detail {
int deliver(GameObject& object, Name message, TypeKey type, const void* arg, Receiver receiver, bool upwards);

// A repeated message to an object with one receiver goes straight to it; all else takes the full path.
inline int deliverOne(GameObject& object, Name message, TypeKey type, const void* arg, Receiver receiver)
{
    const auto* cache = object.dispatchCacheIfMade();
    Component* target = cache ? cache->single : nullptr;
    if (target && cache->message == message.id() && cache->argType == type &&
        cache->version == object.componentsVersion() && object.activeInHierarchy() && !target->destroyed()) {
        auto thunk = cache->singleThunk;
        object.world().guarded(target, message, [&] { thunk(*target, arg); });
        return 1;
    }
    return deliver(object, message, type, arg, receiver, false);
}
} // namespace detail

// A method without parameters also takes a message that carries an argument. Objects inactive in
// the hierarchy receive nothing. Returns how many methods were called.
inline int send(GameObject& object, Name message, Receiver receiver = Receiver::Required)
{
    return detail::deliverOne(object, message, nullptr, nullptr, receiver);
}
template <class A>
int send(GameObject& object, Name message, const A& arg, Receiver receiver = Receiver::Required)
{
    return detail::deliverOne(object, message, typeKey<A>(), &arg, receiver);
}
// Like send, then on each parent up to the root.
inline int sendUpwards(GameObject& object, Name message, Receiver receiver = Receiver::Required)
{
    return detail::deliver(object, message, nullptr, nullptr, receiver, true);
}
template <class A>
int sendUpwards(GameObject& object, Name message, const A& arg, Receiver receiver = Receiver::Required)
{
    return detail::deliver(object, message, typeKey<A>(), &arg, receiver, true);
}

} // namespace engine
