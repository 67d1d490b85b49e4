// Thrown projectile.
#include "game/combat/DogAttackHandler.h"

#include "engine/messages/Fields.h"
#include "engine/messages/Messages.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"
#include "game/city/PadestrianHandler.h"
#include "game/combat/DamagePackage.h"
#include "game/combat/Names.h"
#include "game/combat/StructureHit.h"
#include "game/core/Tags.h"

namespace game {

// Flies a thrown projectile and hurts what it touches. Start launches a coroutine that pushes it
// once and removes it after six seconds, while both physics callbacks lead to contact, which picks
// the harm by what was touched. No contact ends the flight, so one throw can hurt several objects.
void DogAttackHandler::reflect(engine::ClassInfo& info)
{
    info.field("speed", &DogAttackHandler::speed)
        .field("webeffect", &DogAttackHandler::webeffect)
        .field("particles", &DogAttackHandler::particles)
        .optional() // the last effect made
        .sendsToTagged("Destruction", "Destroyable")
        .orTakes<game::DamagePackage>("ApplyDamage");
}

void DogAttackHandler::Start() { startCoroutine(launch()); }

engine::Routine DogAttackHandler::launch()
{
    auto& rt = runtime();
    // The hero's facing is read once at launch; turning afterwards does not bend the flight.
    getComponent<engine::Rigidbody>()->addForce(rt.findWithTag(tags::Player)->transform().forward() * speed);
    co_await engine::seconds(6.0f);
    rt.destroy(gameObject());
}

// It burns bodies, not the zones around them (a pedestrian's notice, a punch volume).
void DogAttackHandler::OnTriggerEnter(engine::Collider& other)
{
    if (!other.isTrigger())
        contact(other.gameObject());
}

void DogAttackHandler::OnCollisionEnter(const engine::Collision& collision)
{
    if (collision.gameObject)
        contact(*collision.gameObject);
}

void DogAttackHandler::contact(engine::GameObject& other)
{
    auto& rt = runtime();
    // The effect appears at the touched object's own position, not at the projectile's, and each
    // copy lasts three seconds.
    auto effect = [&] {
        engine::GameObject& copy =
            rt.instantiate(engine::require(webeffect, "webeffect"), other.transform().position(), other.transform().rotation());
        rt.destroy(copy, 3.0f);
        return &copy;
    };
    // Tested before the structure lookup, so an enemy parented under a structure takes the damage
    // itself.
    if (other.compareTag(tags::Enemy)) {
        effect();
        engine::send(other, names::ApplyDamage, DamagePackage{50, engine::Ref<engine::GameObject>(gameObject())},
                     engine::Receiver::NotRequired);
    } else if (engine::GameObject* structure = structureOf(other)) {
        effect();
        // The 50 matters only to a structure with hit points; a collapsing one ignores the amount.
        strikeStructure(*structure, 50, &gameObject());
    } else {
        particles = effect();
        if (other.compareTag(tags::Pedestrians))
            other.getComponent<PadestrianHandler>()->Death();
    }
}

} // namespace game
