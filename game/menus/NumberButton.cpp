// Number-carrying button binding.
#include "game/menus/NumberButton.h"

#include "engine/messages/Fields.h"

namespace game {

// Binds the button's fields by name; a press looks up the named method on the target component and
// calls it with the stored number.
void NumberButton::reflect(engine::ClassInfo& info)
{
    info.method<&NumberButton::Press>("Press")
        .field("method", &NumberButton::method)
        .field("number", &NumberButton::number)
        .field("target", &NumberButton::target)
        .field("lockOverlay", &NumberButton::lockOverlay)
        .optional(); // buttons that are never locked have none
}

void NumberButton::Press()
{
    if (engine::GameObject* lock = lockOverlay.tryGet(); lock && lock->activeSelf())
        return;
    engine::Component& receiver = *target;
    const engine::MethodInfo* m = receiver.info().find(engine::Name(method));
    // The thunk receives only the address of number, so the argument type has to be confirmed as
    // int32_t before the call.
    if (!m || m->argType != engine::typeKey<int32_t>())
        throw engine::MissingObject("no operation " + method + " taking a number on " + receiver.info().name());
    m->thunk(receiver, &number);
}

} // namespace game
