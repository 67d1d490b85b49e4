// Shot impacts.
#include "game/combat/DamageLite.h"

#include <algorithm>
#include <vector>

#include "engine/messages/Fields.h"
#include "engine/messages/Messages.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"
#include "game/combat/DamagePackage.h"
#include "game/combat/Names.h"
#include "game/core/StaticClass.h"
#include "game/core/Tags.h"
#include "game/level/HealthStaminaHandler.h"

namespace game {

void DamageLite::reflect(engine::ClassInfo& info)
{
    info.field("Owner", &DamageLite::Owner)
        .optional() // none: the shot hits whatever it meets
        .field("effect", &DamageLite::effect)
        .optional()
        .field("Damage", &DamageLite::Damage)
        .field("Explosive", &DamageLite::Explosive)
        .field("ExplosionRadius", &DamageLite::ExplosionRadius)
        .field("ExplosionForce", &DamageLite::ExplosionForce)
        .sendsToTagged("SplitCar", "PoliceCar")
        .sendsToTagged("Destruction", "Destroyable");
}

void DamageLite::Start()
{
    Owner = runtime().findWithTag(tags::Gun);
    engine::GameObject* gun = Owner.tryGet();
    if (!gun)
        return;
    auto mine = getComponent<engine::Collider>();
    auto theirs = gun->getComponent<engine::Collider>();
    if (mine && theirs)
        runtime().service<engine::PhysicsWorld>().ignoreCollision(*mine, *theirs);
}

void DamageLite::OnCollisionEnter(const engine::Collision& collision)
{
    if (collision.gameObject)
        contact(*collision.gameObject);
}

void DamageLite::OnTriggerEnter(engine::Collider& other) { contact(other.gameObject()); }

void DamageLite::contact(engine::GameObject& other)
{
    if (Owner.valid() && &other == Owner.tryGet())
        return; // a trigger shot meets the gun it left; solid shots never touch it
    if (other.compareTag(tags::Particle) || other.compareTag(tags::Bullet))
        return;
    if (Explosive)
        explode(&other);
    if (other.compareTag(tags::PoliceCar)) {
        engine::send(other, names::SplitCar, engine::Receiver::Required);
        runtime().findWithTag(tags::HealthHandler)->getComponent<HealthStaminaHandler>()->Stars->addFill(0.04f);
        Active();
    } else if (other.compareTag(tags::Enemy) || other.compareTag(tags::Plane)) {
        engine::send(other, names::ApplyDamage, DamagePackage{20, engine::Ref<engine::GameObject>(gameObject())},
                     engine::Receiver::NotRequired);
    }
    if (other.compareTag(tags::Destroyable)) {
        StaticClass::targetDestruction -= 1;
        engine::send(other, names::Destruction, engine::Receiver::Required);
    } else {
        Active();
    }
}

void DamageLite::explode(const engine::GameObject* direct)
{
    if (exploded_)
        return;
    exploded_ = true;
    auto& rt = runtime();
    const glm::vec3 at = transform().position();
    std::vector<engine::GameObject*> damaged;
    for (engine::Collider* c : rt.service<engine::PhysicsWorld>().overlapSphere(at, ExplosionRadius)) {
        if (engine::Rigidbody* body = c->attachedRigidbody())
            body->addExplosionForce(ExplosionForce, at, ExplosionRadius, 1.0f);
        engine::GameObject& o = c->gameObject();
        if (&o == direct || &o == &gameObject() || !o.compareTag(tags::Enemy))
            continue;
        if (std::find(damaged.begin(), damaged.end(), &o) != damaged.end())
            continue;
        damaged.push_back(&o);
        engine::send(o, names::ApplyDamage, DamagePackage{20, engine::Ref<engine::GameObject>(gameObject())},
                     engine::Receiver::NotRequired);
    }
}

void DamageLite::Active()
{
    auto& rt = runtime();
    if (effect)
        rt.destroy(rt.instantiate(*effect, transform().position(), transform().rotation()), 3.0f);
    rt.destroy(gameObject());
}

} // namespace game
