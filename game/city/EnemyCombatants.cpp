// Enemy behaviours: the gunner's distance bands, the soldier's chase, the vehicle's transformation, the proximity sign.
#include "game/city/EnemyCombatants.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/messages/Fields.h"
#include "engine/messages/Messages.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Runtime.h"
#include "game/city/CityHelpers.h"
#include "game/combat/DamagePackage.h"
#include "game/combat/Names.h"
#include "kits/flight/WeaponLauncher.h"
#include "game/core/Tags.h"
#include "game/feedback/Feedback.h"
#include "game/core/AnimatorParams.h"

namespace game {

namespace {
const engine::Name kShoot{"Shoot"};

// The middle of the hero's body, where shots are aimed.
glm::vec3 bodyOf(engine::GameObject& hero)
{
    if (auto body = hero.getComponent<engine::Collider>())
        return body->bounds().center();
    return hero.transform().position();
}

// Points the gun at the hero and fires it: its flash and tracer show the player where the fire comes from.
void shootAt(engine::GameObject& gun, engine::GameObject& hero)
{
    const glm::vec3 from = gun.transform().position();
    const glm::vec3 aim = bodyOf(hero) - from;
    if (glm::length(aim) > 1e-3f)
        gun.transform().setRotation(city::lookRotation(aim));
    engine::send(gun, kShoot, engine::Receiver::Required);
}
} // namespace

void enemyShotHit(const kits::WeaponHit& hit)
{
    for (engine::GameObject* o = hit.target; o; o = o->parent())
        if (o->compareTag(tags::Player)) {
            engine::send(*o, names::ApplyDamage, DamagePackage{hit.damage, engine::Ref<engine::GameObject>(hit.owner)},
                         engine::Receiver::NotRequired);
            return;
        }
    // Anything else takes the shot as a plain amount: only what keeps such hit points (a street lamp's
    // DamageManagerLite) feels it, so no comrade falls and no structure the player is sent to wreck is touched.
    if (hit.target)
        engine::send(*hit.target, names::ApplyDamage, static_cast<float>(hit.damage), engine::Receiver::NotRequired);
}

void EnemyFiringScript::reflect(engine::ClassInfo& info)
{
    info.sends("Shoot", "Gun")
        .field("Gun", &EnemyFiringScript::Gun)
        .field("Speed", &EnemyFiringScript::Speed)
        .field("NextFire", &EnemyFiringScript::NextFire)
        .field("FireRate", &EnemyFiringScript::FireRate);
}

void EnemyFiringScript::Update()
{
    auto& rt = runtime();
    Player = rt.findWithTag(tags::Player);
    if (!Player)
        return; // shot down: no hero left to go for
    const glm::vec3 at = Player->transform().position();
    city::faceYaw(transform(), at);
    const float d = glm::distance(at, transform().position());
    const float dt = rt.time().deltaTime();
    auto animator = getComponent<engine::Animator>();
    if (d <= 30.0f) {
        // The gate copies FireRate rather than adding it to the clock: past the first second it
        // always passes, so the gunner fires every frame in range. The game is balanced on that.
        if (rt.time().time() > NextFire && !animator->getBool(params::Die) && !city::holdingFire(rt)) {
            NextFire = FireRate;
            animator->setBool(params::Fire, true);
            animator->setBool(params::Walk, false);
            city::healthBar(rt).addFill(-dt * 0.04f);
            feedback::heroHurt(rt, transform().position());
            shootAt(*Gun, *Player);
        }
    } else if (d < 80.0f) {
        // On foot: across the ground only, whatever height the hero flies at.
        transform().setPosition(walkStep(at, Speed * dt));
        animator->setBool(params::Walk, true);
        animator->setBool(params::Fire, false);
    } else {
        animator->setBool(params::Walk, false);
        animator->setBool(params::Fire, false);
    }
}

// Toward the ground below the hero, stopping a few metres short of the point under a hero in the air
// and stepping out of the way of the other enemies, so that walkers gathered under the helicopter
// stand side by side rather than in one another.
glm::vec3 EnemyFiringScript::walkStep(glm::vec3 hero, float step)
{
    constexpr float kShort = 6.0f;
    constexpr float kApart = 3.0f;
    const glm::vec3 from = transform().position();
    glm::vec3 to(hero.x - from.x, 0.0f, hero.z - from.z);
    const float far = glm::length(to);
    glm::vec3 move = far > kShort ? to / far * std::min(step, far - kShort) : glm::vec3(0.0f);
    const auto others = runtime().findAllWithTag(tags::Enemy);
    const auto self = std::find(others.begin(), others.end(), &gameObject()) - others.begin();
    for (auto it = others.begin(); it != others.end(); ++it) {
        if (*it == &gameObject())
            continue;
        glm::vec3 off = from - (*it)->transform().position();
        off.y = 0.0f;
        const float near = glm::length(off);
        if (near >= kApart)
            continue;
        // On the very same spot either way is out: the order they were made in picks a side each.
        const glm::vec3 away = near > 1e-3f ? off / near : glm::vec3(self < it - others.begin() ? 1.0f : -1.0f, 0, 0);
        move += away * (kApart - near);
    }
    const float len = glm::length(move);
    if (len > step)
        move *= step / len;
    return from + move;
}

void SoliderFightingScript::reflect(engine::ClassInfo& info)
{
    info.method<&SoliderFightingScript::StartFighting>("StartFighting")
        .field("Gun", &SoliderFightingScript::Gun)
        .optional() // a soldier without one fires unseen
        .field("run", &SoliderFightingScript::run)
        .field("NextFire", &SoliderFightingScript::NextFire)
        .field("FireRate", &SoliderFightingScript::FireRate);
}

void SoliderFightingScript::Start() { agent = getComponent<engine::NavMeshAgent>(); }

void SoliderFightingScript::StartFighting()
{
    getComponent<engine::Animator>()->play("Run");
    run = true;
}

void SoliderFightingScript::Update()
{
    if (!run)
        return;
    auto& rt = runtime();
    player = rt.findWithTag(tags::Player);
    if (!player)
        return;
    const glm::vec3 at = player->transform().position();
    agent->setDestination(city::groundPoint(rt, at, transform().position().y));
    city::faceYaw(transform(), at);
    if (glm::distance(transform().position(), at) > agent->stoppingDistance)
        return;
    auto animator = getComponent<engine::Animator>();
    // Entering the state once lets the firing pose play instead of restarting every frame.
    if (!animator->currentState(0).isName("Fire"))
        animator->play("Fire");
    if (rt.time().time() > NextFire && !city::holdingFire(rt)) {
        NextFire = FireRate;
        // The same shot sound back to back, not cut off every frame.
        auto audio = getComponent<engine::AudioSource>();
        if (!audio->isPlaying())
            audio->play();
        city::healthBar(rt).addFill(-rt.time().deltaTime() * 0.02f);
        feedback::heroHurt(rt, transform().position());
        if (auto* gun = Gun.tryGet())
            shootAt(*gun, *player);
    }
}

void EnemyRobotScript::reflect(engine::ClassInfo& info)
{
    info.method<&EnemyRobotScript::ShowEnemy>("ShowEnemy").field("called", &EnemyRobotScript::called);
}

void EnemyRobotScript::Start()
{
    agent = getComponent<engine::NavMeshAgent>();
    Player = runtime().findWithTag(tags::Player);
}

void EnemyRobotScript::Update()
{
    // Whichever form the hero shows now: the one seen at the start may be hidden or shot down.
    if (!Player || !Player->activeInHierarchy())
        Player = runtime().findWithTag(tags::Player);
    if (!Player)
        return;
    // A hero in the air has no path to it: the vehicle drives to the ground below and transforms
    // there, so the robot it carries comes out to fight instead of the group waiting for ever.
    const glm::vec3 at = city::groundPoint(runtime(), Player->transform().position(), transform().position().y);
    if (agent->enabled())
        agent->setDestination(at);
    if (glm::distance(transform().position(), at) <= agent->stoppingDistance && !called) {
        called = true;
        getComponent<engine::Animator>()->play("Transform");
        getComponent<engine::AudioSource>()->play();
        invoke("ShowEnemy", 1.0f);
    }
}

void EnemyRobotScript::ShowEnemy()
{
    engine::GameObject& vehicle = gameObject();
    const auto children = vehicle.children();
    for (engine::GameObject* c : children)
        c->setActive(false);
    engine::GameObject& robot = city::childAt(vehicle, 0);
    robot.setActive(true);
    robot.setParent(nullptr, true);
    runtime().destroy(vehicle);
}

void DISTANCECALCULATION::reflect(engine::ClassInfo& info) { info.field("distance", &DISTANCECALCULATION::distance); }

void DISTANCECALCULATION::Update()
{
    Player = runtime().findWithTag(tags::Player);
    const float d = Player ? glm::distance(Player->transform().position(), transform().position()) : distance + 1.0f;
    city::childAt(gameObject(), 0).setActive(d <= distance);
}

} // namespace game
