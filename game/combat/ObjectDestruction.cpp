// Structure collapse.
#include "game/combat/ObjectDestruction.h"

#include "engine/messages/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"
#include "game/combat/Names.h"
#include "game/combat/RandomRotation.h"
#include "game/core/StaticClass.h"

namespace game {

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
    getComponent<engine::Rigidbody>()->addForce(glm::vec3(1.0f) * 450.0f);
    getComponent<engine::AudioSource>()->playOneShot(explode);
    destroyed = true;
    explosion->setActive(true);
    invoke(names::Destroy, 2.0f);
}

void ObjectDestruction::Update()
{
    if (destroyed)
        transform().setRotation(randomRotation(runtime().random()));
}

void ObjectDestruction::Destroy()
{
    destroyed = false;
    StaticClass::targetDestruction -= 1;
    runtime().destroy(gameObject());
}

} // namespace game
