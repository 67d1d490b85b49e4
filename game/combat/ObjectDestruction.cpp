// Structure collapse.
#include "game/combat/ObjectDestruction.h"

#include "engine/messages/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Random.h"
#include "engine/runtime/Runtime.h"
#include "game/combat/Names.h"
#include "game/combat/RandomRotation.h"
#include "game/combat/StructureHit.h"
#include "game/feedback/Debris.h"
#include "game/feedback/Feedback.h"

namespace game {

// Runs a structure's collapse in two stages. Destruction starts it with force, sound and
// explosion, and schedules Destroy; until that runs, Update gives the structure a new random
// rotation each frame. The flag destroyed means collapsing, while removed means finished.
void ObjectDestruction::reflect(engine::ClassInfo& info)
{
    info.method<&ObjectDestruction::Destruction>("Destruction")
        .method<&ObjectDestruction::Destroy>("Destroy")
        .field("explosion", &ObjectDestruction::explosion)
        .field("explode", &ObjectDestruction::explode)
        .field("destroyed", &ObjectDestruction::destroyed);
}

void ObjectDestruction::Destruction()
{
    if (removed)
        return; // already gone at the end of this frame
    // Shake, debris and hit feedback belong to the first strike; later strikes repeat only the
    // push, the sound and the scheduling.
    if (!destroyed) {
        feedback::hitLanded(runtime(), transform().position(), true);
        feedback::shake(runtime(), transform().position(), 0.7f);
        if (auto* debris = DebrisField::of(runtime())) {
            debris->blast(transform().position() + glm::vec3(0, 5, 0), 1.5f);
            debris->collapse(gameObject(), transform().position());
        }
    }
    getComponent<engine::Rigidbody>()->addForce(glm::vec3(1.0f) * 450.0f);
    getComponent<engine::AudioSource>()->playOneShot(explode);
    destroyed = true;
    explosion->setActive(true);
    // Strikes at 0 s and 1.5 s schedule calls for 2 s and 3.5 s; the earlier one removes the
    // structure.
    invoke(names::Destroy, 2.0f);
}

void ObjectDestruction::Update()
{
    if (destroyed)
        transform().setRotation(randomRotation(runtime().random()));
}

void ObjectDestruction::Destroy()
{
    // Every strike that reached the collapse scheduled one; the first removes, the rest lapse.
    if (removed)
        return;
    // Since destroyed is cleared next, this flag is what stops a strike later in the same frame
    // from starting the collapse afresh.
    removed = true;
    destroyed = false;
    countStructure(gameObject());
    runtime().destroy(gameObject());
}

} // namespace game
