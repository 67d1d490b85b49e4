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
}

// A method without parameters also takes a message that carries an argument. Objects inactive in
// the hierarchy receive nothing. Returns how many methods were called.
inline int send(GameObject& object, Name message, Receiver receiver = Receiver::Required)
{
    return detail::deliver(object, message, nullptr, nullptr, receiver, false);
}
template <class A>
int send(GameObject& object, Name message, const A& arg, Receiver receiver = Receiver::Required)
{
    return detail::deliver(object, message, typeKey<A>(), &arg, receiver, false);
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

// Calls one method by name on one component; false when the class has no such method taking no argument.
bool callByName(Component& component, Name method);

} // namespace engine
