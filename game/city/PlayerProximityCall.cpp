// Proximity wiring and enemy group lifetime.
#include "game/city/PlayerProximityCall.h"

#include "engine/messages/Fields.h"
#include "engine/messages/Messages.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Runtime.h"
#include "game/core/Tags.h"

namespace game {

// Turns a tagged collider's entry into a message whose name and target are data; called_ remembers
// the first match, which blocks later ones when once is set. EnemyGroup works apart from this,
// checking its children in LateUpdate.
void PlayerProximityCall::reflect(engine::ClassInfo& info)
{
    info.field("target", &PlayerProximityCall::target)
        .field("message", &PlayerProximityCall::message)
        .field("once", &PlayerProximityCall::once)
        .field("tag", &PlayerProximityCall::tag)
        .sendsNamedBy("message", "target");
}

void PlayerProximityCall::OnTriggerEnter(engine::Collider& other)
{
    if (!other.gameObject().compareTag(engine::Name(tag)) || (once && called_))
        return;
    called_ = true;
    engine::send(*target, engine::Name(message), engine::Receiver::Required);
}

void EnemyGroup::LateUpdate()
{
    // A child already due for destruction does not hold the group; a group without children goes
    // at its first check.
    for (const engine::GameObject* member : gameObject().children())
        if (member->activeSelf() && !member->destroyPending())
            return;
    runtime().destroy(gameObject());
}

} // namespace game
