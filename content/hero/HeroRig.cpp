// Hero rig.
#include "content/hero/HeroRig.h"

#include "content/Assets.h"
#include "content/art/Effects.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Runtime.h"
#include "game/combat/DogAttackHandler.h"
#include "game/hero/MoveBehaviour.h"
#include "game/hero/RobotPoser.h"
#include "kits/thirdperson/ThirdPersonBase.h"

namespace content::hero {

namespace {

// Sets up a robot that walks, jumps, pounds the ground and throws fire. rigRobot puts the physics
// body, animator and movement scripts on the robot, then gives MoveBehaviour two child points to
// act from and two effect prefabs. The controller and prefabs come from the runtime's asset store
// under fixed keys, so robots in one runtime share them. rigMelee has to run after rigRobot,
// because it reads this Animator's controller without a null check and extends a copy, leaving the
// shared one unchanged.
engine::AnimatorControllerRef robotAnimator(engine::Runtime& rt)
{
    return assets(rt).get<engine::AnimatorController>("HeroRig.robotAnimator", [&] {
        return [] {
            auto c = std::make_shared<engine::AnimatorController>();
            c->name = "Robot";
            c->addFloat("Speed")
                .addFloat("H")
                .addFloat("V")
                .addBool("Grounded", true)
                .addTrigger("Jump")
                .addTrigger("Attack");
            auto& base = c->addLayer("Base");
            base.addState("Idle", 2.0f);
            base.addState("Walk", 1.0f);
            base.addState("Jump", 1.0f, false);
            base.addState("Attack", 1.2f, false);
            base.addState("Falling", 1.0f);
            // The two tests are strict and share one threshold: at 0.05 the robot idles, at 0.2 it
            // walks, and at exactly 0.1 it stays in whichever state it is in.
            base.addTransition("Idle", "Walk").greater("Speed", 0.1f).over(0.15f);
            base.addTransition("Walk", "Idle").less("Speed", 0.1f).over(0.15f);
            // Jump and Attack can start from any state, so either may cut the other short. Both
            // end in Idle, and a robot still moving goes on to Walk from there.
            base.addAnyStateTransition("Jump").when("Jump").over(0.05f);
            base.addAnyStateTransition("Attack").when("Attack").over(0.05f);
            base.addTransition("Jump", "Idle").atExitTime(1.0f).over(0.1f);
            base.addTransition("Attack", "Idle").atExitTime(1.0f).over(0.1f);
            return engine::AnimatorControllerRef(c);
        }();
    });
}

// Dust and sparks where the ground-pound lands on something.
engine::PrefabRef poundHit(engine::Runtime& rt)
{
    return assets(rt).get<engine::Prefab>("HeroRig.poundHit", [&] {
        return engine::makePrefab("PoundHit", [](engine::GameObject& root) {
            art::explosionEffect(root.runtime(), root, 0.5f).startColor = {0.75f, 0.7f, 0.6f, 0.9f};
        });
    });
}

// A thrown ball of fire: it flies along the hero's facing through whatever it meets, burning each.
engine::PrefabRef fireball(engine::Runtime& rt)
{
    return assets(rt).get<engine::Prefab>("HeroRig.fireball", [&] {
        // The builder takes its runtime from the root it fills, so it needs nothing from the call
        // that cached it.
        return engine::makePrefab("Fireball", [](engine::GameObject& root) {
            root.setTag("Particle"); // shots fly through it, as through other effects
            auto& ps = art::fireEffect(root.runtime(), root);
            ps.playOnAwake = true;
            ps.startSize = 3.0f;
            ps.startSpeed = 12.0f;
            ps.emissionRate = 80.0f;
            root.addComponent<engine::SphereCollider>(1.5f).setIsTrigger(true);
            root.addComponent<engine::Rigidbody>(1.0f).setUseGravity(false);
            auto& ball = root.addComponent<game::DogAttackHandler>();
            ball.speed = 1500.0f; // 30 m/s after the launch push
            ball.webeffect = poundHit(root.runtime());
        });
    });
}

} // namespace

void rigRobot(engine::Runtime& rt, engine::GameObject& robot, engine::GameObject& camera)
{
    // Centring the 7 m capsule at 3.5 puts its bottom at y = 0, the robot's origin, where
    // buildRobot sets the feet.
    robot.addComponent<engine::CapsuleCollider>(1.4f, 7.0f, 1, glm::vec3(0, 3.5f, 0));
    auto& body = robot.addComponent<engine::Rigidbody>(5000.0f);
    // Without this, contacts could tip the tall capsule over.
    body.setFreezeRotation(true);
    robot.addComponent<engine::Animator>(robotAnimator(rt));
    robot.addComponent<kits::ThirdPersonBase>().camera = &camera;
    auto& move = robot.addComponent<game::MoveBehaviour>();
    // Both points are children of the robot, so their offsets turn with it: this one lies 3 m
    // ahead near the ground, firePoint ahead and to the right at 2 m height.
    engine::GameObject& attackPoint = rt.createObject("attackPoint", &robot);
    attackPoint.transform().setLocalPosition({0, 0.2f, 3.0f});
    engine::GameObject& firePoint = rt.createObject("firePoint", &robot);
    firePoint.transform().setLocalPosition({1.8f, 2.0f, 2.5f});
    move.attackPoint = &attackPoint;
    move.firePoint = &firePoint;
    move.attackParticles = poundHit(rt);
    move.fireParticles = fireball(rt);
    robot.addComponent<game::RobotPoser>();
}

} // namespace content::hero
