// Contact kills: the pedestrian's death state and its removal 3 s later; no counter changes.
#include "game/city/TriggerPedestrians.h"

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/runtime/Runtime.h"
#include "game/core/Tags.h"

namespace game {

void TriggerPedestrians::kill(engine::GameObject& other)
{
    if (!other.compareTag(tags::Pedestrians))
        return;
    other.getComponent<engine::Animator>()->play("Death");
    runtime().destroy(other, 3.0f);
}

void TriggerPedestrians::OnCollisionEnter(const engine::Collision& collision)
{
    if (collision.gameObject)
        kill(*collision.gameObject);
}

void TriggerPedestrians::OnTriggerEnter(engine::Collider& other)
{
    // A pedestrian's own trigger is the wide volume in which it notices the hero, not its body.
    if (!other.isTrigger())
        kill(other.gameObject());
}

} // namespace game
