// Hero walking and special attacks.
#include "game/hero/MoveBehaviour.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/input/Input.h"
#include "engine/messages/Fields.h"
#include "engine/messages/Messages.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Runtime.h"
#include "game/city/PadestrianHandler.h"
#include "game/combat/DamagePackage.h"
#include "game/combat/Names.h"
#include "game/core/Controls.h"
#include "game/combat/StructureHit.h"
#include "game/core/Tags.h"
#include "game/feedback/Feedback.h"
#include "game/hero/MeleeAim.h"
#include "game/level/StarsReward.h"
#include "game/core/AnimatorParams.h"

namespace game {

void MoveBehaviour::reflect(engine::ClassInfo& info)
{
    // Registers the inherited members first, so this class's list adds to them.
    kits::ThirdPersonBehaviour::reflect(info);
    info.method<&MoveBehaviour::Jump>("Jump")
        .method<&MoveBehaviour::Attack>("Attack")
        .method<&MoveBehaviour::fireBall>("fireBall")
        .field("speedDampTime", &MoveBehaviour::speedDampTime)
        .field("speed", &MoveBehaviour::speed)
        .field("attackPoint", &MoveBehaviour::attackPoint)
        .field("firePoint", &MoveBehaviour::firePoint)
        .field("attackParticles", &MoveBehaviour::attackParticles)
        .field("fireParticles", &MoveBehaviour::fireParticles)
        .field("particles", &MoveBehaviour::particles)
        .optional() // the last effect made, none before the first
        .field("fireparticlesystem", &MoveBehaviour::fireparticlesystem)
        .optional()
        .field("attack", &MoveBehaviour::attack)
        .field("fire", &MoveBehaviour::fire)
        .sendsToTagged("Destruction", "Destroyable")
        .orTakes<game::DamagePackage>("ApplyDamage");
}

void MoveBehaviour::Start()
{
    // The mask clears bit 31 and everything above it, so the cast to int gives a value from 0 to
    // 2147483647 and never a negative one.
    groundedBool = static_cast<int>(std::hash<std::string>{}("Grounded") & 0x7fffffff);
    base().animator().setBool(params::Grounded, true);
    base().subscribe(*this);
    base().registerDefaultBehaviour(behaviourCode());
}

// Presses are read once per frame here and not in LocalFixedUpdate, since a frame may contain no
// fixed step, or several.
void MoveBehaviour::Update()
{
    if (controls::pressed(runtime(), controls::Act::Slam))
        Attack();
    if (controls::pressed(runtime(), controls::Act::Jump))
        Jump();
    // A desk key for the fireball too, which otherwise only its on-screen control throws.
    if (controls::pressed(runtime(), controls::Act::Fireball))
        fireBall();
}

void MoveBehaviour::LocalFixedUpdate() { MovementManagement(base().horizontal(), base().vertical()); }

void MoveBehaviour::cameraAxes(glm::vec3& forward, glm::vec3& right) const
{
    // While an aim holds the facing the walk strafes about it: its sights are the camera that counts.
    forward = (base().facingHeld() ? transform() : base().camera->transform()).forward();
    forward.y = 0.0f;
    // Flattening and normalizing keep the pace independent of the camera's pitch. A camera looking
    // straight down leaves no ground direction, so world +Z stands in.
    forward = glm::length(forward) > 1e-6f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
    // A quarter turn on the ground: forward (0, 0, 1) gives right (1, 0, 0). It needs no
    // normalizing because forward is already flat and of unit length.
    right = glm::vec3(forward.z, 0.0f, -forward.x);
}

void MoveBehaviour::MovementManagement(float h, float v)
{
    // This class only ever switches gravity on, and does so on each step spent on the ground.
    if (base().isGrounded())
        base().body().setUseGravity(true);
    Rotating(h, v);
    glm::vec2 input(h, v);
    // The cap keeps the animator's value between 0 and 1: full diagonal input (1, 1) has length
    // 1.41 and is stored as 1.
    speed = std::min(glm::length(input), 1.0f);
    glm::vec3 forward, right;
    cameraAxes(forward, right);
    const float dt = runtime().time().fixedDeltaTime();
    // The sprint state lives in the animator: the sprint code sets the bool, and the pace follows
    // on the next step.
    const float pace = base().animator().getBool(params::SprintAnim) ? kWalkSpeed * kSprintFactor : kWalkSpeed;
    transform().setPosition(transform().position() + (right * h + forward * v) * pace * dt);
    base().animator().setFloat(params::Speed, speed, speedDampTime, dt);
}

glm::vec3 MoveBehaviour::Rotating(float h, float v)
{
    glm::vec3 forward, right;
    cameraAxes(forward, right);
    glm::vec3 d = forward * v + right * h;
    // While an aim holds the facing, the turn, the last direction and the repositioning are all
    // left alone.
    if (base().facingHeld())
        return d;
    if (base().isMoving() && d != glm::vec3(0.0f)) {
        glm::quat target = glm::quatLookAtLH(glm::normalize(d), glm::vec3(0, 1, 0));
        engine::Rigidbody& rb = base().body();
        // Covers a fixed share of the remaining angle per step, so the turn eases out. With a
        // smoothing of 0.1, a 90 degree turn moves 9 degrees, then 8.1, and so on. The zero test
        // above protects the normalize.
        rb.moveRotation(glm::slerp(rb.rotation(), target, base().turnSmoothing));
        base().setLastDirection(d);
    }
    // Settling runs whenever neither axis is pushed past 0.9, which includes light stick input as
    // well as none.
    if (!(std::fabs(h) > 0.9f || std::fabs(v) > 0.9f))
        base().Repositioning();
    return d;
}

void MoveBehaviour::Jump() { base().animator().setTrigger(params::Jump); }

void MoveBehaviour::Attack()
{
    // Tested before the aim is touched, so pressing the key again during an attack neither picks a
    // new target nor restarts the turn.
    if (attack)
        return;
    // The aim component is optional. A slam makes it turn toward the target but not step in, and
    // the turn proceeds during the routine's wind-up.
    if (auto aim = getComponent<MeleeAim>())
        aim->strike(MeleeAim::Strike::Slam);
    startCoroutine(attackRoutine());
}

void MoveBehaviour::fireBall()
{
    if (!fire)
        startCoroutine(fireRoutine());
}

engine::Routine MoveBehaviour::attackRoutine()
{
    // However the routine ends (the robot form hidden mid-attack), the guard is let go.
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{attack};
    attack = true;
    base().animator().setTrigger(params::Attack);
    co_await engine::seconds(0.8f);
    feedback::shake(runtime(), transform().position(), 1.0f);
    // Position is read after the wait, so the blast lands where the hero stands now, not where the
    // attack began.
    ExplosionDamage(transform().position(), 15.0f);
    co_await engine::seconds(2.0f);
    attack = false;
    // `particles` refers to the last effect the blast made. It is removed here after two seconds,
    // ahead of its own three second timer; the others run theirs out.
    if (auto* last = particles.tryGet())
        runtime().destroy(*last);
}

engine::Routine MoveBehaviour::fireRoutine()
{
    // Only the routine that holds the guard lets it go: a newer fireball may hold it by the time this one ends.
    const unsigned mine = ++fireTurn_;
    struct Release {
        MoveBehaviour& self;
        unsigned turn;
        ~Release()
        {
            if (self.fireTurn_ == turn)
                self.fire = false;
        }
    } release{*this, mine};
    fire = true;
    base().animator().setTrigger(params::Attack);
    co_await engine::seconds(0.8f);
    // Read after the wind-up, so the fireball leaves from where the fire point has moved to by
    // then.
    engine::Transform& at = firePoint->transform();
    fireparticlesystem = &runtime().instantiate(engine::require(fireParticles, "fireParticles"), at.position(), at.rotation());
    // The guard covers only the 0.8 second wind-up, so another fireball may be thrown while this
    // one is still alive.
    fire = false;
    co_await engine::seconds(6.0f);
    if (auto* copy = fireparticlesystem.tryGet())
        runtime().destroy(*copy);
}

void MoveBehaviour::ExplosionDamage(glm::vec3 centre, float radius)
{
    auto& rt = runtime();
    std::vector<engine::GameObject*> struck;
    for (engine::Collider* c : rt.service<engine::PhysicsWorld>().overlapSphere(centre, radius)) {
        engine::GameObject& o = c->gameObject();
        // The effect appears at the struck object by default; only objects that match no case
        // below move it to the attack point.
        engine::Transform* effectAt = &o.transform();
        if (o.compareTag(tags::Pedestrians)) {
            o.getComponent<PadestrianHandler>()->Death();
            rt.destroy(o, 3.0f);
        } else if (o.compareTag(tags::Enemy)) {
            logInfo("Enemy is Targeted");
            engine::send(o, names::ApplyDamage, DamagePackage{40, engine::Ref<engine::GameObject>(gameObject())},
                         engine::Receiver::NotRequired);
            rewardStars(rt);
        } else if (engine::GameObject* structure = structureOf(o)) {
            // One blow per structure, however many of its parts the blast covers.
            if (std::find(struck.begin(), struck.end(), structure) == struck.end()) {
                struck.push_back(structure);
                strikeStructure(*structure, 40, &gameObject());
            }
        } else {
            effectAt = &attackPoint->transform();
        }
        // Runs for each collider found, including further parts of a structure already struck: the
        // `struck` list limits the damage, not the effects.
        particles = &rt.instantiate(engine::require(attackParticles, "attackParticles"), effectAt->position(), effectAt->rotation());
        rt.destroy(*particles, 3.0f);
    }
}

} // namespace game
