// Melee rig.
#include "content/hero/MeleeRig.h"

#include "content/art/Effects.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Runtime.h"
#include "game/hero/FireManagerScript.h"
#include "game/hero/MeleeStrikes.h"
#include "game/hero/RobotMeleeController.h"
#include "game/hero/StrikePoser.h"

namespace content::hero {

namespace {

// The robot's own states and parameters, with the melee contract's added.
engine::AnimatorControllerRef meleeAnimator(const engine::AnimatorControllerRef& walking)
{
    auto c = walking ? std::make_shared<engine::AnimatorController>(*walking) : std::make_shared<engine::AnimatorController>();
    c->name = "RobotMelee";
    for (const char* b : {"Punch", "Fire", "FireFalse", "SprintAnim", "SprintEnd"})
        if (!c->parameter(b))
            c->addBool(b);
    if (!c->parameter("Death"))
        c->addTrigger("Death");
    if (c->layers.empty())
        c->addLayer("Base").addState("Idle", 2.0f);
    auto& base = c->layers.front();
    const std::string idle = base.defaultState.empty() ? base.states.front().name : base.defaultState;
    base.addState("Action.Punch", 0.8f, false);
    base.addState("Kick", 0.9f, false);
    base.addState("Fire", 0.5f, false);
    base.addState("Sprint", 0.6f);
    base.addAnyStateTransition("Action.Punch").when("Punch").over(0.05f);
    base.addTransition("Action.Punch", idle).atExitTime(1.0f).over(0.1f);
    base.addTransition("Kick", idle).atExitTime(1.0f).over(0.1f);
    base.addTransition("Fire", idle).atExitTime(1.0f).over(0.1f);
    base.addTransition(idle, "Sprint").when("SprintAnim").over(0.1f);
    base.addTransition("Sprint", idle).whenNot("SprintAnim").over(0.1f);
    return c;
}

engine::GameObject& part(engine::GameObject& robot, const char* path)
{
    engine::GameObject* p = robot.findChild(path);
    if (!p)
        throw engine::MissingObject(std::string("robot part ") + path);
    return *p;
}

} // namespace

engine::PrefabRef slamEffect()
{
    static auto prefab = engine::makePrefab("SlamEffect", [](engine::GameObject& root) {
        art::explosionEffect(root.runtime(), root, 1.5f).startColor = {0.8f, 0.72f, 0.55f, 0.9f};
    });
    return prefab;
}

engine::PrefabRef punchEffect()
{
    static auto prefab = engine::makePrefab("PunchEffect", [](engine::GameObject& root) {
        art::explosionEffect(root.runtime(), root, 0.8f).startColor = {1.0f, 0.85f, 0.3f, 1.0f};
    });
    return prefab;
}

void makeStrikeable(engine::GameObject& target, glm::vec3 punchVolume)
{
    target.addComponent<game::JumpHandler>().particles = slamEffect();
    target.addComponent<engine::BoxCollider>(punchVolume).setIsTrigger(true);
    target.addComponent<game::PunchHandler>().particles = punchEffect();
}

MeleeRig rigMelee(engine::Runtime& rt, engine::GameObject& robot)
{
    MeleeRig rig;
    auto animator = robot.getComponent<engine::Animator>();
    animator->setController(meleeAnimator(animator->controller()));

    auto& melee = robot.addComponent<game::RobotMeleeController>();
    melee.useLocomotion = false; // MoveBehaviour walks the robot
    melee.jumpSpeed = 14.0f;
    rig.controller = &melee;

    // The right fist: a trigger tagged "Punch" for punch handlers, and a striking part the poser
    // switches on only mid-punch. Both are triggers riding on the robot, so they follow the poses.
    engine::GameObject& fist = part(robot, "Body/Torso/RightArm/RightForearm/RightFist");
    fist.setTag("Punch");
    fist.addComponent<engine::BoxCollider>(glm::vec3(1.6f)).setIsTrigger(true);
    engine::GameObject& knuckles = rt.createObject("Striker", &fist);
    auto& striker = knuckles.addComponent<engine::BoxCollider>(glm::vec3(1.3f));
    striker.setIsTrigger(true);
    knuckles.addComponent<game::robotpunchattack>();
    rig.fist = &fist;
    robot.addComponent<game::StrikePoser>().striker = &striker;

    // The right foot kicks: its box reaches forward of the body only when the kick pose swings the leg.
    engine::GameObject& foot = part(robot, "Body/RightLeg/RightShin/RightFoot");
    engine::GameObject& sole = rt.createObject("KickPart", &foot);
    sole.addComponent<engine::BoxCollider>(glm::vec3(1.3f, 2.0f, 1.4f), glm::vec3(0, 0.3f, 0.2f)).setIsTrigger(true);
    sole.addComponent<game::KickScript>();
    rig.kickFoot = &sole;

    // Enemies within reach show the kick hint the scene wires into `Kick`.
    engine::GameObject& zone = rt.createObject("EnemyNear", &robot);
    zone.addComponent<engine::SphereCollider>(9.0f, glm::vec3(0, 3.5f, 0)).setIsTrigger(true);
    rig.enemyNear = &zone.addComponent<game::hittingScript>();

    engine::GameObject& sound = rt.createObject("JumpSound", &robot);
    sound.setTag("JumpSound");
    sound.addComponent<engine::AudioSource>().clip = art::explosionSound();

    rig.sprint = &robot.addComponent<game::sprinthandler>();

    engine::GameObject& manager = rt.createObject("fireManager", &robot);
    rig.fire = &manager.addComponent<game::FireManagerScript>();
    rig.fire->Player = &robot;
    engine::GameObject& cube2 = rt.createObject("Cube2", &foot);
    cube2.setActive(false);
    rig.fire->Cube2 = &cube2;
    rig.fireManager = &manager;
    return rig;
}

} // namespace content::hero
