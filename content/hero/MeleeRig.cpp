// Melee rig.
#include "content/hero/MeleeRig.h"

#include <cmath>

#include <string>
#include <vector>

#include "content/Assets.h"
#include "content/art/Art.h"
#include "content/art/Effects.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/VirtualControls.h"
#include "engine/ui/Widgets.h"
#include "engine/runtime/Runtime.h"
#include "game/core/Controls.h"
#include "game/core/Tags.h"
#include "game/combat/DamageLite.h"
#include "game/hero/AimControl.h"
#include "game/hero/FireManagerScript.h"
#include "game/hero/HeroGuns.h"
#include "game/hero/MeleeAim.h"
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

// Sparks where a slug lands.
engine::PrefabRef slugImpact(engine::Runtime& rt)
{
    return assets(rt).get<engine::Prefab>("MeleeRig.slugImpact", [&] {
        return engine::makePrefab("SlugImpact", [](engine::GameObject& root) {
            root.setTag("Particle");
            art::explosionEffect(root.runtime(), root, 0.3f).startColor = {1.0f, 0.8f, 0.4f, 1.0f};
        });
    });
}

// A glowing slug per gun. The ray decides the hit; the robot's slugs land too (the impact of a shot),
// the helicopter's only show, since its gun harms by the ray alone.
engine::PrefabRef bulletTemplate(engine::Runtime& rt, int gun, bool impact = true)
{
    using Prefabs = std::vector<engine::PrefabRef>;
    static const glm::vec4 colours[4] = {
        {1.0f, 0.9f, 0.4f, 1}, {1.0f, 0.45f, 0.1f, 1}, {0.4f, 0.9f, 1.0f, 1}, {0.8f, 0.3f, 1.0f, 1}};
    static const float sizes[4] = {0.25f, 0.18f, 0.35f, 0.6f};
    auto prefabs = assets(rt).get<Prefabs>("MeleeRig.bullets", [] {
        auto out = std::make_shared<Prefabs>();
        for (int g = 0; g < 4; ++g) {
            out->push_back(engine::makePrefab("Bullet" + std::to_string(g), [g](engine::GameObject& root) {
                root.setTag("Bullet");
                root.transform().setLocalScale(glm::vec3(sizes[g], sizes[g], sizes[g] * 4.0f));
                auto material = art::glow(root.runtime(), "Slug" + std::to_string(g), colours[g]);
                root.addComponent<engine::MeshRenderer>(art::sphere(root.runtime()), material);
                root.addComponent<engine::Rigidbody>(0.1f).setUseGravity(false);
            }));
        }
        return out;
    });
    auto landing = assets(rt).get<Prefabs>("MeleeRig.landingBullets", [&] {
        auto out = std::make_shared<Prefabs>();
        for (int g = 0; g < 4; ++g) {
            auto plain = (*prefabs)[static_cast<size_t>(g)];
            out->push_back(engine::makePrefab("Bullet" + std::to_string(g), [plain](engine::GameObject& root) {
                plain->build(root);
                root.addComponent<engine::SphereCollider>(0.3f).setIsTrigger(true);
                root.addComponent<game::DamageLite>().effect = slugImpact(root.runtime());
            }));
        }
        return out;
    });
    return (*(impact ? landing : prefabs))[static_cast<size_t>(gun)];
}

engine::TextureRef crosshairTexture()
{
    static auto texture = [] {
        auto t = engine::Texture::solid({0, 0, 0, 0}, 32);
        t->name = "Crosshair";
        for (int i = 0; i < 32; ++i)
            for (int w = 15; w <= 16; ++w)
                if (i < 12 || i > 19) {
                    t->setPixel(i, w, {1, 1, 1, 0.9f});
                    t->setPixel(w, i, {1, 1, 1, 0.9f});
                }
        t->changed();
        return t;
    }();
    return texture;
}

// A ring round the gun's cross: the stand-alone sight of the aiming view, drawn whichever gun is out.
engine::TextureRef sightRingTexture()
{
    static auto texture = [] {
        constexpr int kSize = 64;
        auto t = engine::Texture::solid({0, 0, 0, 0}, kSize);
        t->name = "SightRing";
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float r = std::hypot(static_cast<float>(x) - 31.5f, static_cast<float>(y) - 31.5f);
                if (r > 27.0f && r < 30.0f)
                    t->setPixel(x, y, {1, 1, 1, 0.6f});
            }
        t->changed();
        return t;
    }();
    return texture;
}

void rigGuns(engine::Runtime& rt, engine::GameObject& robot, MeleeRig& rig, engine::GameObject* normalCamera)
{
    engine::GameObject& forearm = part(robot, "Body/Torso/RightArm/RightForearm");
    auto steel = art::color(rt, "GunSteel", {0.25f, 0.27f, 0.3f, 1});
    for (int g = 0; g < 4; ++g) {
        engine::GameObject& model = rt.createObject("Gun" + std::to_string(g + 1), &forearm);
        model.transform().setLocalPosition({0.45f, -1.0f, 0.4f});
        const float length = 1.2f + 0.5f * static_cast<float>(g);
        model.transform().setLocalScale({0.35f + 0.1f * static_cast<float>(g), 0.35f, length});
        model.addComponent<engine::MeshRenderer>(art::box(rt), steel);
        model.setActive(false);
        rig.fire->GunsObjects.emplace_back(&model);
    }
    engine::GameObject& muzzle = rt.createObject("Muzzle", &forearm);
    muzzle.transform().setLocalPosition({0.45f, -1.0f, 1.6f});

    // Over the right shoulder and well back: the robot stands to the left of the view and clear of the
    // crosshair, whichever way the sights are tipped.
    const glm::vec3 seat{4.5f, 10.0f, -14.0f};
    engine::GameObject& aim = rt.createObject("FireCam", &robot);
    aim.transform().setLocalPosition(seat);
    aim.transform().setLocalRotation(engine::Transform::fromEuler({8.0f, 0, 0}));
    aim.addComponent<engine::Camera>().depth = 5.0f;
    aim.addComponent<game::CameraScriptFire>();
    auto& sights = aim.addComponent<game::AimControl>(); // mouse and right stick turn the body and tip the view
    sights.turned = &robot;
    sights.pitched = &aim;
    sights.minPitch = -25.0f;
    sights.maxPitch = 35.0f;
    sights.seat = seat;
    aim.addComponent<game::CrossHairScript>().crosshair = sightRingTexture(); // shown with the aiming view
    aim.setActive(false);
    rig.fireCamera = &aim;

    auto& gun = rig.fireManager->addComponent<game::bulletInstantiation>();
    for (int g = 0; g < 4; ++g)
        gun.bullet.push_back(bulletTemplate(rt, g));
    gun.fireRate = {0.3f, 0.08f, 0.15f, 0.45f};
    gun.spawner = &muzzle;
    gun.FireCamera = &aim;
    gun.crosshairImage = crosshairTexture();
    gun.setEnabled(false); // shooting mode turns it on
    rig.gun = &gun;

    rig.fire->FireCam = &aim;
    if (normalCamera)
        rig.fire->NormalCam = normalCamera;
    rig.fire->Guns = {"GunSlotEmpty", "GunSlot1", "GunSlot2", "GunSlot3", "GunSlot4"};
}

} // namespace

engine::PrefabRef slamEffect(engine::Runtime& rt)
{
    return assets(rt).get<engine::Prefab>("MeleeRig.slamEffect", [&] {
        return engine::makePrefab("SlamEffect", [](engine::GameObject& root) {
            art::explosionEffect(root.runtime(), root, 1.5f).startColor = {0.8f, 0.72f, 0.55f, 0.9f};
        });
    });
}

engine::PrefabRef punchEffect(engine::Runtime& rt)
{
    return assets(rt).get<engine::Prefab>("MeleeRig.punchEffect", [&] {
        return engine::makePrefab("PunchEffect", [](engine::GameObject& root) {
            art::explosionEffect(root.runtime(), root, 0.8f).startColor = {1.0f, 0.85f, 0.3f, 1.0f};
        });
    });
}

game::HeliFireHandler* rigHelicopterGun(engine::Runtime& rt, engine::GameObject& heli, engine::GameObject& heliCamera,
                                        engine::GameObject* crosshairParent)
{
    engine::GameObject& muzzle = rt.createObject("HeliMuzzle", &heli);
    muzzle.transform().setLocalPosition({0, 1.2f, 4.5f});
    muzzle.transform().setLocalRotation(engine::Transform::fromEuler({6.0f, 0, 0})); // a touch below the flight line
    if (!heli.getComponent<engine::AudioSource>())
        heli.addComponent<engine::AudioSource>();
    auto& gun = heli.addComponent<game::HeliFireHandler>();
    gun.bullet = bulletTemplate(rt, 1, false);
    gun.spawner = &muzzle;
    gun.muzzle = &muzzle;
    gun.FireCamera = &heliCamera;
    gun.cam = heliCamera.getComponent<engine::Camera>();
    gun.fireRate = 0.12f;
    gun.fireSound = art::hitSound(rt);
    auto& sights = muzzle.addComponent<game::AimControl>(); // mouse and right stick swing the gun under the nose
    sights.pitched = &muzzle;
    sights.minPitch = -15.0f;
    sights.maxPitch = 45.0f;
    sights.maxYaw = 35.0f;
    if (crosshairParent) {
        engine::GameObject& mark = rt.createObject("HeliCrosshair", crosshairParent);
        auto& rect = mark.addComponent<engine::UiRect>();
        rect.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {22, 22}); // in sight over a busy street
        rect.color = {1.0f, 0.3f, 0.2f, 0.85f};
        mark.addComponent<engine::Image>();
        gun.crosshairImage = &rect;
    }
    return &gun;
}

namespace {
void strikeable(engine::GameObject& target, glm::vec3 punchVolume, glm::vec3 centre)
{
    target.addComponent<game::JumpHandler>().particles = slamEffect(target.runtime());
    // The punch volume is an object of its own, tagged as effects are, so shots fly through it.
    engine::GameObject& volume = target.runtime().createObject("PunchVolume", &target);
    volume.setTag("Particle");
    volume.setLayer(target.layer()); // crowds that pass through each other pass through these too
    auto& reach = volume.addComponent<engine::BoxCollider>(punchVolume, centre);
    reach.setIsTrigger(true);
    reach.setReportedTag(game::tags::Punch); // only the fist counts; walkers and alert ranges pass unseen
    volume.addComponent<game::PunchHandler>().particles = punchEffect(target.runtime());
}

// The robot's fist swings up and out from about 2 m to 6 m above its feet.
constexpr float kFistSwingTop = 6.5f;
} // namespace

void makeStrikeable(engine::GameObject& target, glm::vec3 punchVolume) { strikeable(target, punchVolume, glm::vec3(0.0f)); }

void makeStrikeableFromBelow(engine::GameObject& target, glm::vec2 footprint)
{
    strikeable(target, glm::vec3(footprint.x, kFistSwingTop, footprint.y), glm::vec3(0, kFistSwingTop * 0.5f, 0));
}

MeleeRig rigMelee(engine::Runtime& rt, engine::GameObject& robot, engine::GameObject* normalCamera)
{
    MeleeRig rig;
    auto animator = robot.getComponent<engine::Animator>();
    animator->setController(meleeAnimator(animator->controller()));

    auto& melee = robot.addComponent<game::RobotMeleeController>();
    melee.useLocomotion = false; // MoveBehaviour walks the robot
    melee.jumpSpeed = 14.0f;
    // The on-screen punch and jump hold named buttons, and so do their desk keys.
    using game::controls::Act;
    melee.punchAction.input = game::controls::button(Act::Punch);
    melee.jumpAction.input = game::controls::button(Act::Jump);
    game::controls::loadBindings(rt); // the player's own keys, as stored
    game::controls::bindKeys(rt);
    // The on-screen jump also holds its button while pressed, so a tap starts the controller's jump.
    const std::string jumpControl(game::controls::of(Act::Jump).controls.front());
    if (engine::GameObject* jump = rt.findPath("Canvas/RobotCanvas/" + jumpControl);
        jump && !jump->getComponent<engine::VirtualButton>())
        jump->addComponent<engine::VirtualButton>(std::string(game::controls::button(Act::Jump)));
    rig.controller = &melee;

    // The right fist: a trigger tagged "Punch" for punch handlers, and a striking part; the poser
    // switches both on only mid-punch. Both are triggers riding on the robot, so they follow the poses.
    engine::GameObject& fist = part(robot, "Body/Torso/RightArm/RightForearm/RightFist");
    fist.setTag("Punch");
    fist.addComponent<engine::BoxCollider>(glm::vec3(1.6f)).setIsTrigger(true);
    engine::GameObject& knuckles = rt.createObject("Striker", &fist);
    auto& striker = knuckles.addComponent<engine::BoxCollider>(glm::vec3(1.3f));
    striker.setIsTrigger(true);
    knuckles.addComponent<game::robotpunchattack>();
    rig.fist = &fist;
    auto& poser = robot.addComponent<game::StrikePoser>();
    poser.striker = &striker;
    poser.fist = fist.getComponent<engine::BoxCollider>().get();
    poser.aim = &robot.addComponent<game::MeleeAim>();

    // The right foot kicks: its box reaches forward of the body only when the kick pose swings the leg.
    engine::GameObject& foot = part(robot, "Body/RightLeg/RightShin/RightFoot");
    engine::GameObject& sole = rt.createObject("KickPart", &foot);
    sole.setTag("Particle");
    sole.addComponent<engine::BoxCollider>(glm::vec3(1.3f, 2.0f, 1.4f), glm::vec3(0, 0.3f, 0.2f)).setIsTrigger(true);
    sole.addComponent<game::KickScript>();
    rig.kickFoot = &sole;

    // Enemies within reach show the kick hint the scene wires into `Kick`.
    engine::GameObject& zone = rt.createObject("EnemyNear", &robot);
    zone.setTag("Particle"); // shots fly through it, as through effects
    zone.addComponent<engine::SphereCollider>(9.0f, glm::vec3(0, 3.5f, 0)).setIsTrigger(true);
    rig.enemyNear = &zone.addComponent<game::hittingScript>();
    // The on-screen kick is a close-range move: it shows while an enemy is within reach.
    const std::string kickControl(game::controls::of(Act::Kick).controls.front());
    if (engine::GameObject* kick = rt.findPath("Canvas/RobotCanvas/" + kickControl)) {
        rig.enemyNear->Kick = kick;
        kick->setActive(false);
    }

    engine::GameObject& sound = rt.createObject("JumpSound", &robot);
    sound.setTag("JumpSound");
    sound.addComponent<engine::AudioSource>().clip = art::explosionSound(rt);

    rig.sprint = &robot.addComponent<game::sprinthandler>();

    engine::GameObject& manager = rt.createObject("fireManager", &robot);
    rig.fire = &manager.addComponent<game::FireManagerScript>();
    rig.fire->Player = &robot;
    engine::GameObject& cube2 = rt.createObject("Cube2", &foot);
    cube2.setActive(false);
    rig.fire->Cube2 = &cube2;
    rig.fireManager = &manager;
    rigGuns(rt, robot, rig, normalCamera);
    poser.gun = rig.gun;
    return rig;
}

} // namespace content::hero
