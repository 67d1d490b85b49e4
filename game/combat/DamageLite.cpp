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
#include "game/combat/StructureHit.h"
#include "game/core/Tags.h"
#include "game/level/StarsReward.h"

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
        .sendsToTagged("Destruction", "Destroyable")
        .orTakes<game::DamagePackage>("ApplyDamage");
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

// A shot lands on bodies, not on the zones around them (a gunner's alert range, a punch volume).
void DamageLite::OnTriggerEnter(engine::Collider& other)
{
    if (!other.isTrigger())
        contact(other.gameObject());
}

// A gun's slug covers metres in one step, more than a soldier is thick: what lay on its path since the
// last step is what it touched.
void DamageLite::FixedUpdate()
{
    const glm::vec3 now = transform().position();
    if (!swept_) {
        swept_ = true;
        last_ = now;
        return;
    }
    const glm::vec3 path = now - last_;
    const float length = glm::length(path);
    const glm::vec3 from = last_;
    last_ = now;
    if (length < 1e-4f)
        return;
    for (const engine::RaycastHit& hit : runtime().service<engine::PhysicsWorld>().raycastAll(from, path, length)) {
        if (!hit.gameObject || hit.gameObject == &gameObject())
            continue;
        contact(*hit.gameObject);
        if (gone_)
            return;
    }
}

namespace {
bool onShooter(const engine::GameObject& o)
{
    for (const engine::GameObject* p = &o; p; p = p->parent())
        if (p->compareTag(tags::Player))
            return true;
    return false;
}
} // namespace

void DamageLite::contact(engine::GameObject& other)
{
    if (gone_)
        return;
    if (Owner.valid() && &other == Owner.tryGet())
        return; // a trigger shot meets the gun it left; solid shots never touch it
    if (other.compareTag(tags::Particle) || other.compareTag(tags::Bullet))
        return;
    // The hero fires from inside its own body; its shots leave it untouched.
    if (onShooter(other))
        return;
    for (const auto& seen : touched_)
        if (seen.tryGet() == &other)
            return; // the sweep and the contact report the same touch
    touched_.emplace_back(&other);
    if (Explosive)
        explode(&other);
    if (other.compareTag(tags::PoliceCar)) {
        engine::send(other, names::SplitCar, engine::Receiver::Required);
        rewardStars(runtime());
        Active();
    } else if (other.compareTag(tags::Enemy) || other.compareTag(tags::Plane)) {
        engine::send(other, names::ApplyDamage, DamagePackage{20, engine::Ref<engine::GameObject>(gameObject())},
                     engine::Receiver::NotRequired);
    }
    // A structure's part stands for the structure; the shot flies on through it.
    if (engine::GameObject* structure = structureOf(other)) {
        countStructure(*structure);
        strikeStructure(*structure, 20, &gameObject());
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
    gone_ = true;
    auto& rt = runtime();
    if (effect)
        rt.destroy(rt.instantiate(*effect, transform().position(), transform().rotation()), 3.0f);
    rt.destroy(gameObject());
}

} // namespace game
