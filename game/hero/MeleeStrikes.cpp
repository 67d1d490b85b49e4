// Melee strikes.
#include "game/hero/MeleeStrikes.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/messages/Fields.h"
#include "engine/messages/Messages.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"
#include "game/city/GettingSpawnPoints.h"
#include "game/city/PadestrianHandler.h"
#include "game/combat/DamagePackage.h"
#include "game/combat/Names.h"
#include "game/combat/StructureHit.h"
#include "game/core/Controls.h"
#include "game/core/Tags.h"
#include "game/feedback/Debris.h"
#include "game/feedback/Feedback.h"
#include "game/hero/FireManagerScript.h"
#include "game/level/HealthStaminaHandler.h"
#include "game/level/StarsReward.h"
#include "game/core/AnimatorParams.h"

namespace game {

namespace {

// Looks the object up by tag on every call and dereferences both results, so a tagged health
// object carrying a HealthStaminaHandler must be in the scene whenever a slam, a punch or a sprint
// charges stamina.
HealthStaminaHandler& vitals(engine::Runtime& rt)
{
    return *rt.findWithTag(tags::HealthHandler)->getComponent<HealthStaminaHandler>();
}

engine::Animator& playerAnimator(engine::Runtime& rt)
{
    return *rt.findWithTag(tags::Player)->getComponent<engine::Animator>();
}

constexpr int32_t kBlastDamage = 20;

// The slam's and the punch's blast: pedestrians die, enemies take 20, loose bodies fly.
void explosionDamage(engine::Component& self, glm::vec3 centre, float radius)
{
    auto& rt = self.runtime();
    for (engine::Collider* c : rt.service<engine::PhysicsWorld>().overlapSphere(centre, radius)) {
        engine::GameObject& o = c->gameObject();
        if (o.compareTag(tags::Pedestrians)) {
            o.getComponent<PadestrianHandler>()->Death();
            // Death runs at once but the object stays in the world for three more seconds, so it
            // still reaches the rigidbody step below and can be thrown by the same blast.
            rt.destroy(o, 3.0f);
        } else if (o.compareTag(tags::Enemy)) {
            // The reference in the package is to the object whose handler set off the blast, not
            // to the player or the fist. An enemy with nothing to receive the message is let pass.
            engine::send(o, names::ApplyDamage, DamagePackage{kBlastDamage, engine::Ref<engine::GameObject>(self.gameObject())},
                         engine::Receiver::NotRequired);
            rewardStars(rt);
        }
        // A slam is centred on the player's own position, so the player lies within the sphere.
        // This test has to stay ahead of the push, or the hero would be thrown by the hero's own
        // blast.
        if (o.compareTag(tags::Player))
            continue;
        // The push takes fixed numbers, not `radius`: a slam (10) and a punch (20) differ in which
        // objects they reach, not in the arguments of the force.
        if (auto rb = o.getComponent<engine::Rigidbody>())
            rb->addExplosionForce(100.0f, centre, 20.0f, 20.0f);
    }
}

// Where the struck object belongs to a structure (itself, its parent, or further up for a volume under a
// part), the strike goes to the structure; elsewhere it blasts.
void strike(engine::Component& self, engine::GameObject& striker, float radius)
{
    // `self` is the object that was hit, so its place in the scene picks the branch, while
    // `striker` only supplies the centre of a blast. When a structure is found, `radius` goes
    // unused and explosionDamage does not run.
    if (engine::GameObject* structure = structureOf(self.gameObject()))
        strikeStructure(*structure, kBlastDamage, &self.gameObject());
    else
        explosionDamage(self, striker.transform().position(), radius);
    // Set on both branches, so a plain blast counts as the start of destruction just as a
    // structure hit does.
    GettingSpawnPoints::shared(self.runtime()).DestructionStarted = true;
}

// Spawns the effect half a unit above `at`. The quarter turn about X carries the prefab's local +Z
// to straight down and its +Y to world +Z. The copy is scheduled for removal here, so callers keep
// no handle to it.
void effect(engine::Runtime& rt, const engine::PrefabRef& particles, glm::vec3 at, float life)
{
    auto& copy = rt.instantiate(engine::require(particles, "particles"), at + glm::vec3(0, 0.5f, 0),
                                glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    rt.destroy(copy, life);
}

} // namespace

// --- JumpHandler ------------------------------------------------------------------------------

JumpHandler::Shared& JumpHandler::shared(engine::Runtime& rt) { return rt.state<Shared>(); }

void JumpHandler::reflect(engine::ClassInfo& info)
{
    info.field("particles", &JumpHandler::particles);
}

void JumpHandler::Update()
{
    const bool sprinting = controls::held(runtime(), controls::Act::Sprint);
    const bool stopped = controls::released(runtime(), controls::Act::Sprint);
    // Frames without sprint input leave here, before the speaker check and the tag lookup that
    // every handler in the scene would otherwise repeat.
    if (!sprinting && !stopped)
        return;
    // Every slammable object carries one; one of them speaks for all (the writes are the same).
    struct Speaker {
        engine::Ref<JumpHandler> handler;
    };
    engine::Ref<JumpHandler>& speaker = runtime().state<Speaker>().handler;
    JumpHandler* current = speaker.tryGet();
    // The post changes hands when the speaker is gone, disabled or inactive. If A speaks and its
    // object is destroyed, the next handler to update during a sprint, say B, finds no current
    // speaker and takes over, so sprinting does not depend on one object surviving.
    if (current && current != this && current->isActiveAndEnabled())
        return;
    speaker = this;
    // In helicopter form "Player" is the craft, which has no legs to sprint on; the same key
    // is changing its form meanwhile.
    engine::Ref<engine::Animator> anim = runtime().findWithTag(tags::Player)->getComponent<engine::Animator>();
    if (!anim.valid())
        return;
    // MoveBehaviour::MovementManagement reads the SprintAnim parameter to choose its walking pace,
    // so this bool governs more than the pose.
    if (sprinting)
        anim->setBool(params::SprintAnim, true);
    if (stopped) {
        anim->setBool(params::SprintEnd, true);
        anim->setBool(params::SprintAnim, false);
    }
}

void JumpHandler::OnCollisionEnter(const engine::Collision& collision)
{
    // The flag is shared by all handlers, so contact with the hero counts only while a jump is
    // armed. The object pointer is tested before its tag is read, as a collision may come without
    // one.
    if (!shared(runtime()).JumpHappened || !collision.gameObject || !collision.gameObject->compareTag(tags::Player))
        return;
    auto& rt = runtime();
    engine::GameObject& player = *collision.gameObject;
    vitals(rt).StaminaBar->addFill(-0.05f);
    logInfo("Jump Occured");
    effect(rt, particles, player.transform().position(), 1.0f);
    // Disarmed before the strike at the end. A landing that touches three slammable objects
    // therefore costs stamina and strikes once: the first handler clears the flag and the other
    // two return at their first test.
    shared(runtime()).JumpHappened = false;
    feedback::shake(rt, player.transform().position(), 0.8f);
    if (auto* debris = DebrisField::of(rt))
        debris->crack(player.transform().position(), 6.0f);
    rt.findWithTag(tags::JumpSound)->getComponent<engine::AudioSource>()->play();
    // The player is the striker, so a blast is centred on the hero rather than on the object
    // landed on.
    strike(*this, player, 10.0f);
}

// Goes straight to the blast: no armed flag, no stamina cost and no check for a structure.
void JumpHandler::ExplosionDamage(glm::vec3 centre, float radius) { explosionDamage(*this, centre, radius); }

// --- PunchHandler -----------------------------------------------------------------------------

PunchHandler::Shared& PunchHandler::shared(engine::Runtime& rt) { return rt.state<Shared>(); }

void PunchHandler::reflect(engine::ClassInfo& info) { info.field("particles", &PunchHandler::particles); }

// Follows the same course as the slam, but starts from a trigger and a fist. The shared flag makes
// one armed punch land once, even if the fist enters several handlers' volumes.
void PunchHandler::OnTriggerEnter(engine::Collider& other)
{
    if (!shared(runtime()).PunchOccured || !other.gameObject().compareTag(tags::Punch))
        return;
    auto& rt = runtime();
    engine::GameObject& fist = other.gameObject();
    vitals(rt).StaminaBar->addFill(-0.05f);
    logInfo("Punch Occured");
    shared(runtime()).PunchOccured = false;
    // The punch plays the same tagged audio source as the slam.
    rt.findWithTag(tags::JumpSound)->getComponent<engine::AudioSource>()->play();
    effect(rt, particles, fist.transform().position(), 2.0f);
    strike(*this, fist, 20.0f);
}

void PunchHandler::ExplosionDamage(glm::vec3 centre, float radius) { explosionDamage(*this, centre, radius); }

// --- KickScript -------------------------------------------------------------------------------

void KickScript::OnCollisionEnter(const engine::Collision& collision)
{
    if (collision.gameObject)
        kick(*collision.gameObject, collision.rigidbody);
}

void KickScript::OnTriggerEnter(engine::Collider& other)
{
    if (!other.isTrigger())
        kick(other.gameObject(), other.attachedRigidbody());
}

void KickScript::kick(engine::GameObject& o, engine::Rigidbody* body)
{
    // The window is only read here, not closed, so while it is open each new contact is kicked.
    // The slam and punch flags, by contrast, are used up by the first hit.
    if (!FireManagerScript::shared(runtime()).ShouldKick)
        return;
    // The tag must be on the touched object itself; parents are not searched.
    if (!(o.compareTag(tags::Hurdle) || o.compareTag(tags::Enemy) || o.compareTag(tags::PoliceCar) ||
          o.compareTag(tags::Pedestrians) || o.compareTag(tags::TrafficCar)))
        return;
    logInfo("Hitted");
    glm::vec3 d = o.transform().position() - transform().position();
    // When both positions coincide there is no direction to normalize. Zero avoids a division by
    // zero and results in no push.
    d = glm::length(d) > 1e-6f ? glm::normalize(d) : glm::vec3(0.0f);
    if (body) {
        body->addForce(d * kImpulse, engine::ForceMode::Impulse);
    } else {
        // People and soldiers walk on their own feet, with no body to take an impulse: the kick shoves
        // them a stride along the ground instead.
        d.y = 0.0f;
        // The height is dropped after normalizing, so a target above or below is shoved less far:
        // a direction of (0.6, 0.8, 0) becomes (0.6, 0, 0) and moves it 1.8 m instead of 3.
        if (auto feet = o.getComponent<engine::CharacterController>())
            feet->move(d * kShove);
        else
            o.transform().setPosition(o.transform().position() + d * kShove);
    }
    logInfo("Force Is Applied");
}

// --- hittingScript ----------------------------------------------------------------------------

void hittingScript::reflect(engine::ClassInfo& info) { info.field("Kick", &hittingScript::Kick); }

// Drops the references whose collider no longer exists, so that an empty list really means no
// enemy is inside.
void hittingScript::prune()
{
    inside_.erase(std::remove_if(inside_.begin(), inside_.end(), [](const auto& r) { return !r.valid(); }),
                  inside_.end());
}

// An enemy destroyed inside gives no exit; it stops counting here.
void hittingScript::Update()
{
    // The count from before pruning limits the hiding to the frame in which the last entry
    // vanishes, instead of repeating it every frame the volume is empty.
    const size_t before = inside_.size();
    prune();
    if (before > 0 && inside_.empty())
        Kick->setActive(false);
}

void hittingScript::OnTriggerEnter(engine::Collider& other)
{
    if (!other.gameObject().compareTag(tags::Enemy))
        return;
    prune();
    // Entries are colliders, not enemies: an enemy with two colliders adds two, and `Kick` stays
    // up until both have left or been destroyed.
    inside_.emplace_back(&other);
    Kick->setActive(true);
}

void hittingScript::OnTriggerExit(engine::Collider& other)
{
    if (!other.gameObject().compareTag(tags::Enemy))
        return;
    prune();
    // Matches by address. An exit with no entry removes nothing, yet the emptiness test below
    // still runs.
    auto it = std::find_if(inside_.begin(), inside_.end(), [&](const auto& r) { return r.tryGet() == &other; });
    if (it != inside_.end())
        inside_.erase(it);
    if (inside_.empty())
        Kick->setActive(false);
}

// --- robotpunchattack -------------------------------------------------------------------------

void robotpunchattack::OnCollisionEnter(const engine::Collision& collision)
{
    if (collision.gameObject)
        strike(*collision.gameObject);
}

void robotpunchattack::OnTriggerEnter(engine::Collider& other)
{
    if (!other.isTrigger())
        strike(other.gameObject());
}

void robotpunchattack::strike(engine::GameObject& o)
{
    // There is no window or armed flag here, so each contact deals the full damage. The enemy tag
    // is tested first, so an enemy that also sits under a structure takes the damage itself.
    if (o.compareTag(tags::Enemy))
        engine::send(o, names::ApplyDamage, DamagePackage{kDamage, engine::Ref<engine::GameObject>(gameObject())},
                     engine::Receiver::NotRequired);
    else if (engine::GameObject* structure = structureOf(o))
        strikeStructure(*structure, kDamage, &gameObject());
}

// --- sprinthandler ----------------------------------------------------------------------------

void sprinthandler::reflect(engine::ClassInfo& info)
{
    info.method<&sprinthandler::StartSprint>("StartSprint")
        .method<&sprinthandler::StopSprint>("StopSprint")
        .field("sprintButton", &sprinthandler::sprintButton);
}

void sprinthandler::Update()
{
    if (sprintButton.empty())
        return;
    auto& in = runtime().input();
    // Held is tested first, so a frame that reports both held and released counts as sprinting.
    if (in.getButton(sprintButton))
        StartSprint();
    else if (in.getButtonUp(sprintButton))
        StopSprint();
}

void sprinthandler::StartSprint()
{
    playerAnimator(runtime()).setBool(params::SprintAnim, true);
    // Scaled by frame time, so the cost is 0.02 of fill per second at any frame rate: ten seconds
    // of holding takes 0.2. That relies on one call per frame; a single call charges a single
    // frame. JumpHandler::Update sets the same animation without charging stamina.
    vitals(runtime()).StaminaBar->addFill(-0.02f * runtime().time().deltaTime());
}

void sprinthandler::StopSprint()
{
    auto& anim = playerAnimator(runtime());
    anim.setBool(params::SprintEnd, true);
    anim.setBool(params::SprintAnim, false);
}

// --- PuchEffect -------------------------------------------------------------------------------

void PuchEffect::reflect(engine::ClassInfo& info)
{
    info.method<&PuchEffect::PunchEffectHandler>("PunchEffectHandler").method<&PuchEffect::Enabled>("Enabled");
}

void PuchEffect::PunchEffectHandler()
{
    logInfo("Traffice Car Hitted");
    // The method is named by string, which has to match the name registered in reflect.
    invoke("Enabled", 5.0f);
}

void PuchEffect::Enabled() { logInfo("Enabled Called"); }

} // namespace game
