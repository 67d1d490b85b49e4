// Weapon launcher: interval gate, hit ray past the shooter's own colliders, tracer and muzzle flash.
#include "kits/flight/WeaponLauncher.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/messages/Fields.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Runtime.h"

namespace kits {

// Turns a "Shoot" message into a ray, its effects and a hit callback. Shoot gates on the runtime
// clock, walks the ray's hits past the shooter's own objects, then shows the flash, builds a
// tracer as long as the path and reports the struck object through onHit. The flash outlives the
// call: Shoot stores its end time, and Update or OnDisable hides it.
void WeaponLauncher::reflect(engine::ClassInfo& info)
{
    info.method<&WeaponLauncher::Shoot>("Shoot")
        .field("fireInterval", &WeaponLauncher::fireInterval)
        .field("damage", &WeaponLauncher::damage)
        .field("range", &WeaponLauncher::range)
        .field("owner", &WeaponLauncher::owner)
        .optional() // none: the launcher's own object
        .field("muzzle", &WeaponLauncher::muzzle)
        .optional() // none: shots leave from the launcher itself
        .field("muzzleFlash", &WeaponLauncher::muzzleFlash)
        .optional()
        .field("tracer", &WeaponLauncher::tracer)
        .optional()
        .field("flashTime", &WeaponLauncher::flashTime)
        .field("tracerTime", &WeaponLauncher::tracerTime);
}

bool WeaponLauncher::ownedBy(const engine::GameObject& hit) const
{
    // With an owner set, the launcher's own object still counts as the shooter, so one mounted
    // outside the owner's tree does not hit itself.
    const engine::GameObject* self = owner.valid() ? owner.get() : &gameObject();
    for (const engine::GameObject* o = &hit; o; o = o->parent())
        if (o == self || o == &gameObject())
            return true;
    return false;
}

void WeaponLauncher::Shoot()
{
    auto& rt = runtime();
    const double now = rt.time().time();
    if (now + engine::kClockEpsilon < nextShot_)
        return;
    // Counted from this shot, not from the due time, so lateness is not made up: at 0.25, a shot
    // at 1.10 allows the next at 1.35.
    nextShot_ = now + fireInterval;
    ++shots_;

    engine::Transform& from = muzzle.valid() ? muzzle->transform() : transform();
    const glm::vec3 origin = from.position();
    const glm::vec3 dir = glm::normalize(from.forward());
    float length = range;
    const engine::RaycastHit* struck = nullptr;
    auto hitsAlong = rt.service<engine::PhysicsWorld>().raycastAll(origin, dir, range, hitLayers);
    // The first foreign hit ends the walk, so this relies on hits coming nearest first. With none,
    // length stays at range.
    for (const auto& h : hitsAlong)
        if (h.gameObject && !ownedBy(*h.gameObject)) {
            struck = &h;
            length = h.distance;
            break;
        }

    if (auto* flash = muzzleFlash.tryGet()) {
        flash->setActive(true);
        flashUntil_ = now + flashTime;
    }
    if (tracer && length > 0.0f) {
        engine::GameObject& t = rt.instantiate(*tracer, origin, glm::quatLookAtLH(dir, glm::vec3(0, 1, 0)));
        // Multiplies the prefab's own scale: a hit 40 m away stretches z by 40.
        t.transform().setLocalScale(t.transform().localScale() * glm::vec3(1.0f, 1.0f, length));
        rt.destroy(t, tracerTime);
    }
    if (struck) {
        ++hits_;
        if (onHit)
            onHit(WeaponHit{struck->gameObject, struck->point, dir, damage, owner.tryGet()});
    }
}

void WeaponLauncher::Update()
{
    if (flashUntil_ >= 0.0 && runtime().time().time() + engine::kClockEpsilon >= flashUntil_) {
        flashUntil_ = -1.0;
        if (auto* flash = muzzleFlash.tryGet())
            flash->setActive(false);
    }
}

void WeaponLauncher::OnDisable()
{
    // Update cannot time the flash out while disabled. nextShot_ is kept, so switching off and on
    // does not skip the interval.
    flashUntil_ = -1.0;
    if (auto* flash = muzzleFlash.tryGet())
        flash->setActive(false);
}

} // namespace kits
