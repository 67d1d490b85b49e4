// The city's population as content: jointed models of shaped parts, their colliders, animators and wiring.
#include "content/gameplay/Population.h"

#include "content/Assets.h"
#include "content/hero/MeleeRig.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/art/Art.h"
#include "content/art/Effects.h"
#include "content/art/Score.h"
#include "content/city/City.h"
#include "content/gameplay/LevelTable.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Fnv.h"
#include "engine/platform/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "game/city/CharacterCall.h"
#include "game/city/EnemyCombatants.h"
#include "game/city/GettingSpawnPoints.h"
#include "game/city/PadestrianHandler.h"
#include "game/city/TriggerPedestrians.h"
#include "game/city/PlayerProximityCall.h"
#include "game/combat/DamageManager.h"
#include "game/combat/DeathHandlers.h"
#include "game/combat/PoliceCarHit.h"
#include "game/hero/MeleeStrikes.h"
#include "game/core/Tags.h"
#include "game/level/IncreaseHealthScript.h"
#include "game/feedback/TargetMarker.h"
#include "content/gameplay/TargetMarkers.h"
#include "kits/flight/WeaponLauncher.h"

namespace content {

using engine::GameObject;

namespace {

// The hero is a 7 m giant: people notice it from further away than a person would.
constexpr float kPedestrianNotice = 15.0f;
// buildPopulation places officers from this plus 5 m up to 70 m from the start, so a value above
// 65 would turn that range round.
constexpr float kOfficerAlert = 45.0f;
// For the two officers that come with a police car. They use the same builder as officers on foot
// and differ only in this radius.
constexpr float kCarOfficerAlert = 110.0f;
constexpr float kSoldierAlert = 60.0f;
constexpr int32_t kEnemyShotDamage = 3;

// Place and size are relative to the parent. It adds no collider, so bodies and triggers are set
// up separately by the callers. The returned object lets them hide the part or turn it.
GameObject& part(engine::Runtime& rt, GameObject& parent, const char* name, const engine::MeshRef& mesh,
                 const engine::MaterialRef& material, glm::vec3 at, glm::vec3 scale, bool shadows = true)
{
    GameObject& o = rt.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalScale(scale);
    o.addComponent<engine::MeshRenderer>(mesh, material).castShadows = shadows;
    return o;
}

engine::MaterialRef skin(engine::Runtime& rt) { return art::color(rt, "Skin", {0.86f, 0.68f, 0.55f, 1}); }
engine::MaterialRef dark(engine::Runtime& rt) { return art::color(rt, "PopulationDark", {0.1f, 0.1f, 0.12f, 1}); }

// A person of about 1.8 m: legs, body, arms, head; feet at the root.
void personModel(engine::Runtime& rt, GameObject& root, const engine::MaterialRef& shirt,
                 const engine::MaterialRef& legs, const engine::MaterialRef& face = {})
{
    // 0.84 m high with its centre at 0.42, so the foot is level with the root. Whoever places the
    // root places the feet.
    part(rt, root, "LeftLeg", art::box(rt), legs, {-0.11f, 0.42f, 0}, {0.15f, 0.84f, 0.17f});
    part(rt, root, "RightLeg", art::box(rt), legs, {0.11f, 0.42f, 0}, {0.15f, 0.84f, 0.17f});
    part(rt, root, "Body", art::capsule(rt), shirt, {0, 1.13f, 0}, {0.44f, 0.33f, 0.28f});
    part(rt, root, "LeftArm", art::capsule(rt), shirt, {-0.3f, 1.1f, 0}, {0.12f, 0.3f, 0.12f});
    part(rt, root, "RightArm", art::capsule(rt), shirt, {0.3f, 1.1f, 0}, {0.12f, 0.3f, 0.12f});
    // With no face given, the shared skin colour is used; only pedestrians pass another.
    part(rt, root, "Head", art::sphere(rt), face ? face : skin(rt), {0, 1.62f, 0}, {0.26f, 0.28f, 0.26f});
}

// Who a trooper is at a glance: a soldier is olive with a helmet, a pack and a rifle, bare-faced; a gunner is
// red and dark with shoulder plates and a glowing visor; the rest keep a plain armoured head.
enum class Trooper { Plain, Soldier, Gunner };

// A trooper of about 2.2 m in armour.
void trooperModel(engine::Runtime& rt, GameObject& root, const engine::MaterialRef& armour, float size = 1.0f,
                  Trooper kind = Trooper::Plain)
{
    // Applied to places as well as sizes, so the figure grows upwards from its feet: at size 1.4 a
    // 2.2 m trooper is about 3.1 m tall.
    auto s = [size](glm::vec3 v) { return v * size; };
    // The soldier's dark olive also colours its pack. The other kinds share the population's
    // common dark.
    const auto legs = kind == Trooper::Soldier ? art::color(rt, "SoldierDark", {0.2f, 0.25f, 0.14f, 1}) : dark(rt);
    part(rt, root, "LeftLeg", art::box(rt), legs, s({-0.16f, 0.5f, 0}), s({0.2f, 1.0f, 0.24f}));
    part(rt, root, "RightLeg", art::box(rt), legs, s({0.16f, 0.5f, 0}), s({0.2f, 1.0f, 0.24f}));
    part(rt, root, "Body", art::capsule(rt), armour, s({0, 1.35f, 0}), s({0.62f, 0.42f, 0.42f}));
    part(rt, root, "LeftArm", art::capsule(rt), armour, s({-0.42f, 1.35f, 0}), s({0.16f, 0.36f, 0.16f}));
    part(rt, root, "RightArm", art::capsule(rt), armour, s({0.42f, 1.35f, 0}), s({0.16f, 0.36f, 0.16f}));
    // Legs, body and arms above are common to all; the kinds differ from the neck up and in what
    // is strapped on. The robot inside the enemy vehicle uses Plain.
    switch (kind) {
    case Trooper::Plain:
        part(rt, root, "Head", art::sphere(rt), armour, s({0, 2.0f, 0}), s({0.36f, 0.36f, 0.36f}));
        part(rt, root, "Visor", art::box(rt), art::color(rt, "Visor", {0.2f, 0.9f, 1.0f, 1}), s({0, 2.02f, 0.16f}),
             s({0.26f, 0.08f, 0.08f}), false);
        break;
    case Trooper::Soldier: {
        const auto helmet = art::color(rt, "SoldierHelmet", {0.24f, 0.31f, 0.17f, 1});
        part(rt, root, "Head", art::sphere(rt), skin(rt), s({0, 2.0f, 0}), s({0.34f, 0.36f, 0.34f}));
        // A bowl wider than the head, low over the brow: the soldier's round top from any side.
        part(rt, root, "Helmet", art::sphere(rt), helmet, s({0, 2.1f, -0.01f}), s({0.46f, 0.3f, 0.48f}));
        part(rt, root, "Rim", art::cylinder(rt), helmet, s({0, 2.06f, -0.01f}), s({0.5f, 0.04f, 0.52f}), false);
        part(rt, root, "Pack", art::box(rt), legs, s({0, 1.45f, -0.3f}), s({0.44f, 0.52f, 0.22f}));
        break;
    }
    case Trooper::Gunner: {
        const auto plate = art::color(rt, "GunnerDark", {0.2f, 0.07f, 0.07f, 1});
        part(rt, root, "Head", art::sphere(rt), armour, s({0, 2.0f, 0}), s({0.36f, 0.36f, 0.36f}));
        // Unlit, so that it reads as a light in the shade of a street.
        part(rt, root, "Visor", art::box(rt), art::glow(rt, "GunnerVisor", {1.0f, 0.38f, 0.12f, 1}),
             s({0, 2.02f, 0.15f}), s({0.3f, 0.09f, 0.1f}), false);
        part(rt, root, "LeftPlate", art::box(rt), plate, s({-0.44f, 1.68f, 0}), s({0.3f, 0.14f, 0.32f}));
        part(rt, root, "RightPlate", art::box(rt), plate, s({0.44f, 1.68f, 0}), s({0.3f, 0.14f, 0.32f}));
        part(rt, root, "Chest", art::box(rt), plate, s({0, 1.45f, 0.19f}), s({0.4f, 0.34f, 0.08f}), false);
        break;
    }
    }
}

// Hangs a trigger sphere on the owner. When the hero enters it, `message` is sent to the owner,
// not to the sphere. With `once` it is meant to be sent a single time.
GameObject& proximityCall(engine::Runtime& rt, GameObject& owner, float radius, const char* message, bool once)
{
    GameObject& zone = rt.createObject("Alert", &owner);
    // buildPopulation turns off contact of this layer with itself, so zones of neighbours do not
    // meet each other.
    zone.setLayer(kPopulationLayer);
    auto& range = zone.addComponent<engine::SphereCollider>(radius);
    range.setIsTrigger(true);
    range.setReportedTag(game::tags::Player); // all it answers; the crowd and the towers it sweeps pass unseen
    auto& call = zone.addComponent<game::PlayerProximityCall>();
    // The call sits on the child but must reach the components of the owner, hence the explicit
    // target.
    call.target = &owner;
    call.message = message;
    call.once = once;
    return zone;
}

// Gives an enemy what it needs to be hurt and to die: its points, the wreck, the hit sound, the
// fire and the death handler. It is called after the body is set up, and for the vehicle after its
// robot.
void hitPoints(engine::Runtime& rt, GameObject& root, int hp)
{
    auto& dm = root.addComponent<game::DamageManager>();
    dm.HP = hp;
    dm.Effect = art::wreckTemplate(rt);
    dm.HitSound = {art::hitSound(rt)};
    dm.OnFireParticle = &art::fireEffect(rt, root);
    root.addComponent<game::EnemyDead>();
}

// Four variants of one shot, so that a burst does not repeat a single sound. For i = 3 the varying
// values are 0.060 and 33, for i = 0 they are 0.045 and 3.
engine::AudioClipRef pistolSound(engine::Runtime& rt)
{
    return assets(rt).get<engine::AudioClip>("Population.pistolSound", [&] {
        return art::family(4, 1.5f, [](int i) {
            return engine::ClipSynth::noiseBurst("Pistol", 0.18f, 0.5f, 0.002f, 0.045f + 0.005f * static_cast<float>(i),
                                                 3 + 10 * static_cast<uint32_t>(i));
        });
    });
}
// Built like the pistol's, with last values 5, 15, 25 and 35, so no rifle variant shares one with
// a pistol variant.
engine::AudioClipRef rifleSound(engine::Runtime& rt)
{
    return assets(rt).get<engine::AudioClip>("Population.rifleSound", [&] {
        return art::family(4, 1.5f, [](int i) {
            return engine::ClipSynth::noiseBurst("Rifle", 0.12f, 0.45f, 0.002f, 0.035f + 0.005f * static_cast<float>(i),
                                                 5 + 10 * static_cast<uint32_t>(i));
        });
    });
}
engine::AudioClipRef transformSound(engine::Runtime& rt)
{
    return assets(rt).get<engine::AudioClip>("Population.transformSound", [&] {
        return engine::ClipSynth::sweep("Transform", 180.0f, 720.0f, 1.0f, 0.5f, engine::ClipSynth::Wave::Saw);
    });
}

// A thin glowing streak one metre long along +z; the launcher stretches it to the shot's length.
engine::PrefabRef tracerTemplate(engine::Runtime& rt)
{
    return assets(rt).get<engine::Prefab>("Population.tracerTemplate", [&] {
        return engine::makePrefab("Tracer", [](GameObject& root) {
            // Unlit and thick enough to read across a street: it shows the player where the fire comes from.
            auto glow = art::glow(root.runtime(), "Tracer", {1.0f, 0.9f, 0.45f, 1});
            // One metre long with its centre at 0.5, so it runs from the root to z = 1. Stretching
            // the root along z by a shot's length then puts the far end at that length while the
            // near end stays at the gun.
            part(root.runtime(), root, "Streak", art::box(root.runtime()), glow, {0, 0, 0.5f}, {0.14f, 0.14f, 1.0f},
                 false);
        });
    });
}

// A gun in the right hand: barrel model and a hidden flash; shots go along the holder's forward.
// An enemy harms the robot by draining the health bar; its shots harm only the helicopter, whose
// hit points they wear down: one gunner takes it down in about 20 s, before the bar it drains as well.
kits::WeaponLauncher& gun(engine::Runtime& rt, GameObject& holder, float size, float interval)
{
    // Offsets are multiplied by the holder's size, because the holder itself is not scaled: at 1.4
    // the gun sits at a height of 1.82 m, by the enlarged hand.
    GameObject& g = rt.createObject("Gun", &holder);
    g.transform().setLocalPosition(glm::vec3(0.42f, 1.3f, 0.35f) * size);
    part(rt, g, "Barrel", art::box(rt), dark(rt), {0, 0, 0.2f * size}, glm::vec3(0.12f, 0.14f, 0.7f) * size);
    auto glow = art::glow(rt, "Flash", {1.0f, 0.8f, 0.2f, 1});
    // The barrel ends 0.55 ahead of the gun and the flash is centred at 0.75, both times size, so
    // it shows in front of the muzzle.
    GameObject& flash =
        part(rt, g, "MuzzleFlash", art::sphere(rt), glow, {0, 0, 0.75f * size}, glm::vec3(0.6f) * size, false);
    // Hidden from the start; the launcher holds the pointer to it and a time for which a flash
    // lasts.
    flash.setActive(false);
    // Gunner, soldier and robot share these settings and differ only in the size and the interval
    // they pass. A change to damage or range here touches all three.
    auto& launcher = g.addComponent<kits::WeaponLauncher>();
    launcher.fireInterval = interval;
    launcher.damage = kEnemyShotDamage;
    launcher.onHit = game::enemyShotHit;
    launcher.range = 120.0f;
    launcher.owner = &holder;
    launcher.muzzleFlash = &flash;
    launcher.tracer = tracerTemplate(rt);
    launcher.flashTime = 0.08f;
    launcher.tracerTime = 0.08f;
    // Callers use the launcher to reach its object, to which they add parts or a new name.
    return launcher;
}

// Draws a direction and a distance until the point falls on a street. The number of draws depends
// on the city, so a change of streets also shifts what later calls with the same generator return.
glm::vec3 streetPoint(engine::Random& rng, glm::vec3 around, float minRadius, float maxRadius)
{
    for (int tries = 0; tries < 200; ++tries) {
        float a = rng.range(0.0f, glm::two_pi<float>());
        float r = rng.range(minRadius, maxRadius);
        glm::vec3 p = around + glm::vec3(std::cos(a) * r, 0.0f, std::sin(a) * r);
        p.y = 0.0f;
        if (city::onStreet(p))
            return p;
    }
    // After 200 misses the centre itself is used, at ground level. In that case minRadius is not
    // kept.
    return {around.x, 0.0f, around.z};
}

// Enemy groups stand their members up to 5 m from the spawn point: a point near the kerb put soldiers inside
// the next block's buildings, off the navigation mesh. Drawn the same, then pulled towards the street's middle.
glm::vec3 groupPoint(engine::Random& rng, glm::vec3 around, float minRadius, float maxRadius)
{
    // Keeps the group's centre at least 6 m from the kerb. With members up to 5 m away along an
    // axis, that leaves 1 m to spare.
    constexpr float kMaxOff = city::kStreetWidth * 0.5f - 6.0f;
    // The pull below draws no further random numbers, so the generator stands where streetPoint
    // left it.
    glm::vec3 p = streetPoint(rng, around, minRadius, maxRadius);
    for (float* v : {&p.x, &p.z}) {
        // The nearest street's middle line, a multiple of the pitch. With a pitch of 40, a value
        // of 87 gives 80, an offset of 7.
        const float middle = std::round(*v / city::kPitch) * city::kPitch;
        // An axis is pulled only where the point lies within the width of a street crossing it.
        // Along the street the value usually stays as drawn; at a crossing both axes are pulled.
        if (std::fabs(*v - middle) < city::kStreetWidth * 0.5f)
            *v = middle + std::clamp(*v - middle, -kMaxOff, kMaxOff);
    }
    return p;
}

} // namespace

// --- animators ---------------------------------------------------------------------------------

engine::AnimatorControllerRef pedestrianAnimator(engine::Runtime& rt)
{
    // The states follow Run back and forth, and Death can be entered from any of them. No
    // transition leaves Death, so a fallen pedestrian does not get up. Parameters and states go by
    // name, so code that uses them must spell them alike.
    return assets(rt).get<engine::AnimatorController>("Population.pedestrianAnimator", [&] {
        return [] {
            auto ctl = std::make_shared<engine::AnimatorController>();
            ctl->name = "Pedestrian";
            ctl->addBool("Run").addTrigger("Death");
            auto& l = ctl->addLayer("Base");
            l.addState("Idle", 2.0f);
            l.addState("Running", 0.6f);
            l.addState("Death", 1.2f, false);
            l.addTransition("Idle", "Running").when("Run").over(0.15f);
            l.addTransition("Running", "Idle").whenNot("Run").over(0.2f);
            l.addAnyStateTransition("Death").when("Death").over(0.1f);
            return engine::AnimatorControllerRef(ctl);
        }();
    });
}

// Run starts the officer and GunFire switches between running and shooting. No transition returns
// to Idle, and none leads to Death: that state is reached only by asking for it by name.
engine::AnimatorControllerRef officerAnimator(engine::Runtime& rt)
{
    return assets(rt).get<engine::AnimatorController>("Population.officerAnimator", [&] {
        return [] {
            auto ctl = std::make_shared<engine::AnimatorController>();
            ctl->name = "Officer";
            ctl->addBool("Run").addBool("GunFire");
            auto& l = ctl->addLayer("Base");
            l.addState("Idle", 2.0f);
            l.addState("Running", 0.6f);
            l.addState("Firing", 0.4f);
            l.addState("Death", 1.2f, false);
            l.addTransition("Idle", "Running").when("Run").over(0.15f);
            l.addTransition("Running", "Firing").when("GunFire").over(0.1f);
            l.addTransition("Firing", "Running").whenNot("GunFire").over(0.1f);
            return engine::AnimatorControllerRef(ctl);
        }();
    });
}

// Shared by the gunner and the vehicle's robot, so a change affects both.
engine::AnimatorControllerRef gunnerAnimator(engine::Runtime& rt)
{
    return assets(rt).get<engine::AnimatorController>("Population.gunnerAnimator", [&] {
        return [] {
            auto ctl = std::make_shared<engine::AnimatorController>();
            ctl->name = "Gunner";
            ctl->addBool("Walk").addBool("Fire").addBool("Die");
            auto& l = ctl->addLayer("Base");
            l.addState("Idle", 2.0f);
            l.addState("Walk", 0.8f);
            l.addState("Fire", 0.3f);
            l.addState("Die", 1.2f, false);
            // Idle can go straight to Fire, for a gunner already in reach when it notices the
            // hero.
            l.addTransition("Idle", "Walk").when("Walk").over(0.15f);
            l.addTransition("Idle", "Fire").when("Fire").over(0.1f);
            l.addTransition("Walk", "Fire").when("Fire").over(0.1f);
            l.addTransition("Walk", "Idle").whenNot("Walk").over(0.15f);
            // Leaving Fire for Walk asks only for Walk, and Walk leads to Fire as soon as Fire is
            // set. With both set, the two states would keep handing over to each other, so whoever
            // sets one should clear the other.
            l.addTransition("Fire", "Walk").when("Walk").over(0.1f);
            l.addTransition("Fire", "Idle").whenNot("Fire").over(0.15f);
            l.addAnyStateTransition("Die").when("Die").over(0.1f);
            return engine::AnimatorControllerRef(ctl);
        }();
    });
}

// No parameters and no transitions: nothing in the controller leaves Idle, so a change of state
// has to be asked for by name.
engine::AnimatorControllerRef soldierAnimator(engine::Runtime& rt)
{
    return assets(rt).get<engine::AnimatorController>("Population.soldierAnimator", [&] {
        return [] {
            auto ctl = std::make_shared<engine::AnimatorController>();
            ctl->name = "Soldier";
            auto& l = ctl->addLayer("Base");
            l.addState("Idle", 2.0f);
            l.addState("Run", 0.7f);
            l.addState("Fire", 0.3f);
            return engine::AnimatorControllerRef(ctl);
        }();
    });
}

// Like the soldier's, this has states without transitions: Drive, the first added, is left only
// when Transform is asked for by name.
engine::AnimatorControllerRef vehicleAnimator(engine::Runtime& rt)
{
    return assets(rt).get<engine::AnimatorController>("Population.vehicleAnimator", [&] {
        return [] {
            auto ctl = std::make_shared<engine::AnimatorController>();
            ctl->name = "EnemyVehicle";
            auto& l = ctl->addLayer("Base");
            l.addState("Drive", 1.0f);
            l.addState("Transform", 1.0f, false);
            return engine::AnimatorControllerRef(ctl);
        }();
    });
}

engine::AnimatorControllerRef spawnerAnimator(engine::Runtime& rt)
{
    return assets(rt).get<engine::AnimatorController>("Population.spawnerAnimator", [&] {
        return [] {
            auto ctl = std::make_shared<engine::AnimatorController>();
            ctl->name = "HeroStance";
            auto& l = ctl->addLayer("Base");
            l.addState("Idle", 2.0f);
            l.addState("Falling", 1.0f);
            return engine::AnimatorControllerRef(ctl);
        }();
    });
}

// --- people ------------------------------------------------------------------------------------

namespace {

// A passer-by's clothes: a shirt, trousers and skin, and perhaps a hat or hair, and a bag.
void dressPedestrian(engine::Runtime& rt, GameObject& p, engine::Random& looks)
{
    // The length of each list goes into the draw, so adding or removing a colour changes the looks
    // of people already in the levels.
    static const std::array<glm::vec4, 8> shirts = {
        glm::vec4{0.8f, 0.3f, 0.25f, 1}, {0.25f, 0.5f, 0.8f, 1},  {0.9f, 0.8f, 0.3f, 1},   {0.35f, 0.7f, 0.4f, 1},
        {0.7f, 0.45f, 0.75f, 1},         {0.95f, 0.55f, 0.2f, 1}, {0.2f, 0.62f, 0.62f, 1}, {0.93f, 0.93f, 0.9f, 1}};
    static const std::array<std::pair<const char*, glm::vec4>, 3> trousers = {
        std::pair{"Jeans", glm::vec4{0.2f, 0.25f, 0.4f, 1}},
        {"Khaki", {0.55f, 0.48f, 0.34f, 1}},
        {"Slacks", {0.16f, 0.16f, 0.18f, 1}}};
    static const std::array<glm::vec4, 3> skins = {
        glm::vec4{0.86f, 0.68f, 0.55f, 1}, {0.66f, 0.47f, 0.34f, 1}, {0.42f, 0.29f, 0.21f, 1}};
    static const std::array<glm::vec4, 3> hats = {
        glm::vec4{0.86f, 0.8f, 0.6f, 1}, {0.14f, 0.14f, 0.17f, 1}, {0.75f, 0.18f, 0.16f, 1}};
    static const std::array<glm::vec4, 3> hair = {
        glm::vec4{0.25f, 0.16f, 0.1f, 1}, {0.08f, 0.07f, 0.07f, 1}, {0.8f, 0.66f, 0.35f, 1}};
    static const std::array<glm::vec4, 2> bags = {glm::vec4{0.45f, 0.28f, 0.16f, 1}, {0.12f, 0.12f, 0.14f, 1}};
    // The result is used directly as an index, which relies on range() leaving out its upper end:
    // a list of 3 gives 0, 1 or 2.
    auto pick = [&looks](const auto& list) {
        return static_cast<size_t>(looks.range(0, static_cast<int>(list.size())));
    };
    // The draws are taken in this order: shirt, trousers, skin. Swapping them would dress the
    // whole crowd differently.
    const size_t shirt = pick(shirts), legs = pick(trousers), tone = pick(skins);
    // Tone 0 has the same colour as the common skin and uses that material; the other tones get
    // names of their own, such as "Skin2".
    personModel(rt, p, art::color(rt, "Shirt" + std::to_string(shirt), shirts[shirt]),
                art::color(rt, trousers[legs].first, trousers[legs].second),
                tone == 0 ? skin(rt) : art::color(rt, "Skin" + std::to_string(tone), skins[tone]));
    // One draw decides between three outcomes: about 35 in 100 wear a hat, 45 show hair and 20
    // have neither. A draw of 0.5 gives hair.
    const double top = looks.unit();
    if (top < 0.35) {
        const size_t h = pick(hats);
        const auto hat = art::color(rt, "Hat" + std::to_string(h), hats[h]);
        part(rt, p, "Hat", art::cylinder(rt), hat, {0, 1.8f, 0}, {0.24f, 0.12f, 0.24f}, false);
        part(rt, p, "Brim", art::cylinder(rt), hat, {0, 1.74f, 0.02f}, {0.38f, 0.02f, 0.38f}, false);
    } else if (top < 0.8) {
        const size_t h = pick(hair);
        part(rt, p, "Hair", art::sphere(rt), art::color(rt, "Hair" + std::to_string(h), hair[h]), {0, 1.69f, -0.04f},
             {0.28f, 0.22f, 0.28f}, false);
    }
    // Drawn afresh, so a bag goes with any headwear. It comes last because the branches above take
    // different numbers of draws.
    if (looks.unit() < 0.35) {
        const size_t b = pick(bags);
        part(rt, p, "Bag", art::box(rt), art::color(rt, "Bag" + std::to_string(b), bags[b]), {0.29f, 0.9f, 0.02f},
             {0.1f, 0.3f, 0.28f}, false);
    }
}

// The looks' own seed, from where the person stands: the same crowd every time, and the game's random stream,
// which the play draws on, is left alone.
uint64_t lookSeed(glm::vec3 position)
{
    // Hashing the position ties looks to place: the same point gives the same person in each run,
    // and moving someone changes their clothes.
    engine::Fnv f;
    f.value(position);
    return f.h;
}

} // namespace

GameObject& makePedestrian(engine::Runtime& rt, glm::vec3 position, GameObject* parent)
{
    engine::Runtime::BuildScope scope(rt);
    GameObject& p = rt.createObject("Pedestrian", parent);
    p.setTag(game::tags::Pedestrians);
    p.setLayer(kPopulationLayer);
    p.transform().setPosition(position);
    // A generator of its own, used up by the dressing and then dropped, so the number of draws it
    // takes does not matter to anything else.
    engine::Random looks(lookSeed(position));
    dressPedestrian(rt, p, looks);
    // 1.8 m high with its centre at 0.9, so it stands on the root as the model does.
    p.addComponent<engine::CharacterController>(0.3f, 1.8f, glm::vec3(0, 0.9f, 0));
    // This trigger sits on the pedestrian itself, not on a child as with officers and soldiers, so
    // its contacts reach the handler added below on the same object.
    auto& notice = p.addComponent<engine::SphereCollider>(kPedestrianNotice, glm::vec3(0, 0.9f, 0));
    notice.setIsTrigger(true);
    notice.setReportedTag(game::tags::Player); // only the hero sets them running
    p.addComponent<engine::Animator>(pedestrianAnimator(rt));
    p.addComponent<game::PadestrianHandler>();
    // A giant's fist or landing can reach someone this small.
    hero::makeStrikeableFromBelow(p, glm::vec2(2.0f, 2.0f));
    addTargetMarker(rt, p, 2.6f, game::TargetMarker::People, kPopulationLayer);
    return p;
}

namespace {
// Builds both the officer on foot and those of a police car; only the alert radius differs. The
// parts are put together in a fixed order, with the pistol made before CharacterCall, which needs
// its address.
GameObject& officer(engine::Runtime& rt, glm::vec3 position, GameObject* parent, float alert)
{
    engine::Runtime::BuildScope scope(rt);
    GameObject& o = rt.createObject("PoliceOfficer", parent);
    o.setTag(game::tags::PoliceMan);
    o.setLayer(kPopulationLayer);
    o.transform().setPosition(position);
    personModel(rt, o, art::color(rt, "Uniform", {0.12f, 0.18f, 0.45f, 1}),
                art::color(rt, "UniformTrousers", {0.08f, 0.1f, 0.25f, 1}));
    // A peaked cap with a white band and a white belt: the officer reads as police from across a street.
    const auto white = art::color(rt, "OfficerWhite", {0.95f, 0.95f, 0.93f, 1});
    part(rt, o, "Cap", art::cylinder(rt), art::color(rt, "Cap", {0.06f, 0.08f, 0.2f, 1}), {0, 1.81f, 0},
         {0.32f, 0.1f, 0.32f});
    part(rt, o, "CapBand", art::cylinder(rt), white, {0, 1.755f, 0}, {0.3f, 0.03f, 0.3f}, false);
    part(rt, o, "Peak", art::box(rt), dark(rt), {0, 1.75f, 0.15f}, {0.24f, 0.025f, 0.14f}, false);
    part(rt, o, "Belt", art::box(rt), white, {0, 0.86f, 0}, {0.46f, 0.08f, 0.3f}, false);
    part(rt, o, "Holster", art::box(rt), dark(rt), {0.24f, 0.8f, 0}, {0.07f, 0.16f, 0.12f}, false);

    // The pistol is an object of its own, so that barrel, flash and muzzle appear and vanish
    // together when it is switched.
    GameObject& pistol = rt.createObject("Pistol", &o);
    pistol.transform().setLocalPosition({0.32f, 1.15f, 0.3f});
    // An empty object that only marks a point near the front of the pistol.
    rt.createObject("Muzzle", &pistol).transform().setLocalPosition({0, 0.03f, 0.2f});
    GameObject& flash = part(rt, pistol, "MuzzleFlash", art::sphere(rt), art::color(rt, "Flash", {1.0f, 0.8f, 0.2f, 1}),
                             {0, 0.03f, 0.25f}, glm::vec3(0.2f), false);
    // The flash is hidden separately from the pistol: drawing the weapon must not show a flash.
    flash.setActive(false);
    part(rt, pistol, "Frame", art::box(rt), dark(rt), {0, 0, 0.08f}, {0.06f, 0.12f, 0.22f});
    pistol.setActive(false);

    auto& agent = o.addComponent<engine::NavMeshAgent>();
    agent.speed = 6.0f;
    // The agent halts 14 m from its goal, well inside even the smaller alert radius of 45 m, so an
    // alerted officer first has to run.
    agent.stoppingDistance = 14.0f;
    agent.radius = 0.4f;
    agent.height = 1.8f;
    // Two capsules: a narrow solid one for the body, and below it a trigger three times as wide
    // that notices a touch before the bodies meet.
    o.addComponent<engine::CapsuleCollider>(0.3f, 1.8f, 1, glm::vec3(0, 0.9f, 0));
    o.addComponent<engine::CapsuleCollider>(0.9f, 2.2f, 1, glm::vec3(0, 1.1f, 0)).setIsTrigger(true);
    o.addComponent<engine::AudioSource>().clip = pistolSound(rt);
    o.addComponent<engine::Animator>(officerAnimator(rt));
    auto& call = o.addComponent<game::CharacterCall>();
    call.Pistol = &pistol;
    call.Tracer = tracerTemplate(rt);
    // Touching the hero a second time is the officer's end: the giant tramples it.
    auto& trample = o.addComponent<game::PlayerProximityCall>();
    // Unlike the alert's, this call sits on the officer itself, so it answers to the officer's own
    // trigger. It is left repeatable, as one touch is not the end.
    trample.target = &o;
    trample.message = "GoTrue";
    trample.once = false;
    // Sends the same GoTrue as the trample call, but from the wide zone and once. Going in and out
    // of the zone therefore does not add up to being trampled.
    proximityCall(rt, o, alert, "GoTrue", true);
    return o;
}
} // namespace

GameObject& makeOfficer(engine::Runtime& rt, glm::vec3 position, GameObject* parent)
{
    return officer(rt, position, parent, kOfficerAlert);
}

// --- points and boxes --------------------------------------------------------------------------

namespace {
// The common part of both kinds of point: tagged, on the crowd's layer, with a trigger 2 m high
// whose base rests on the ground. Nothing is drawn, so the player does not see it.
GameObject& spawnPoint(engine::Runtime& rt, const char* name, engine::Name tag, glm::vec3 position, GameObject* parent)
{
    engine::Runtime::BuildScope scope(rt);
    GameObject& p = rt.createObject(name, parent);
    p.setTag(tag);
    p.setLayer(kPopulationLayer);
    p.transform().setPosition(position);
    p.addComponent<engine::BoxCollider>(glm::vec3(3.0f, 2.0f, 3.0f), glm::vec3(0, 1.0f, 0)).setIsTrigger(true);
    return p;
}
} // namespace

GameObject& makePoliceSpawnPoint(engine::Runtime& rt, glm::vec3 position, GameObject* parent)
{
    GameObject& p = spawnPoint(rt, "PoliceSpawnPoint", game::tags::PoliceSpawnPoints, position, parent);
    // The one difference from an enemy point besides name and tag: a police point carries a
    // component that can react to its trigger.
    p.addComponent<game::DisablePoliceSpawnPoint>();
    return p;
}

GameObject& makeEnemySpawnPoint(engine::Runtime& rt, glm::vec3 position, GameObject* parent)
{
    return spawnPoint(rt, "EnemySpawnPoint", game::tags::EnemySpawnPoint, position, parent);
}

GameObject& makeHealthBox(engine::Runtime& rt, glm::vec3 position, GameObject* parent)
{
    engine::Runtime::BuildScope scope(rt);
    GameObject& box = rt.createObject("HealthBox", parent);
    box.setLayer(kPopulationLayer);
    box.transform().setPosition(position);
    auto red = art::color(rt, "HealthCross", {0.9f, 0.1f, 0.1f, 1});
    part(rt, box, "Crate", art::box(rt), art::color(rt, "HealthCrate", {0.95f, 0.95f, 0.95f, 1}), {0, 0.6f, 0},
         glm::vec3(1.2f));
    // The bars are 1.24 m deep in a crate of 1.2 m, so they stand out by 2 cm front and back.
    // Flush bars would flicker against the crate's faces.
    part(rt, box, "CrossH", art::box(rt), red, {0, 0.6f, 0}, {0.8f, 0.25f, 1.24f}, false);
    part(rt, box, "CrossV", art::box(rt), red, {0, 0.6f, 0}, {0.25f, 0.8f, 1.24f}, false);
    // A trigger 0.2 m wider than the crate on each side, with its base on the ground. The crate
    // has no solid collider, so the hero can walk through it to pick it up.
    box.addComponent<engine::BoxCollider>(glm::vec3(1.6f), glm::vec3(0, 0.8f, 0)).setIsTrigger(true);
    box.addComponent<game::IncreaseHealthScript>();
    return box;
}

// --- enemies -----------------------------------------------------------------------------------

namespace {
// A red marker over the enemy's head that shows while the hero is close enough to fight it; every
// enemy carries one, placed by the level or brought by the spawner.
void addThreatMarker(GameObject& root, float height)
{
    auto& rt = root.runtime();
    // The distance check sits on a holder that stays active, and only the arrow beneath it is
    // hidden. Were the holder hidden, the check would not run to show the arrow again.
    GameObject& holder = rt.createObject("ThreatMarker", &root);
    holder.addComponent<game::DISTANCECALCULATION>().distance = 60.0f;
    GameObject& arrow = part(rt, holder, "Arrow", art::box(rt), art::color(rt, "ThreatMarker", {1.0f, 0.15f, 0.1f, 1}),
                             {0, height, 0}, {0.5f, 0.5f, 0.5f}, false);
    arrow.setActive(false);
}
} // namespace

// Troopers a little over 3 m: still a head under half the giant, but no longer specks at 80 m.
constexpr float kTrooperSize = 1.4f;

// Takes just the root, so that it can stand in the group table as a function pointer; soldier and
// vehicle have the same form. The root must be placed by the caller.
void buildGunner(GameObject& root)
{
    auto& rt = root.runtime();
    root.setTag(game::tags::Enemy);
    trooperModel(rt, root, art::color(rt, "GunnerArmour", {0.75f, 0.2f, 0.18f, 1}), kTrooperSize, Trooper::Gunner);
    // At a size of 1.4 this is a capsule 3.08 m high around 1.54 m, matching the model from its
    // feet to the top of its head.
    root.addComponent<engine::CapsuleCollider>(0.45f * kTrooperSize, 2.2f * kTrooperSize, 1, glm::vec3(0, 1.1f * kTrooperSize, 0));
    hero::makeStrikeableFromBelow(root, glm::vec2(2.0f, 2.0f));
    root.addComponent<engine::Animator>(gunnerAnimator(rt));
    // One ground-pound (40) or two punches fell a gunner: it drains the hero while it stands.
    hitPoints(rt, root, 40);
    auto& gunner = root.addComponent<game::EnemyFiringScript>();
    gunner.Speed = 3.0f;
    // gun() returns the launcher on the new object; its object is what the firing script switches
    // and what the heavy parts are hung on.
    GameObject& heavy = gun(rt, root, kTrooperSize, 0.3f).gameObject();
    gunner.Gun = &heavy;
    // A heavy gun held at the hip: a housing, a drum below and a wide muzzle, twice a rifle's bulk.
    const auto metal = art::color(rt, "GunMetal", {0.2f, 0.2f, 0.23f, 1});
    // Scaled by hand, place and size alike, because the gun object has a scale of 1. The housing
    // wraps the rear of the slim barrel that gun() made.
    part(rt, heavy, "Housing", art::box(rt), metal, glm::vec3(0, 0, -0.05f) * kTrooperSize,
         glm::vec3(0.26f, 0.28f, 0.5f) * kTrooperSize);
    part(rt, heavy, "Drum", art::cylinder(rt), dark(rt), glm::vec3(0, -0.2f, 0.02f) * kTrooperSize,
         glm::vec3(0.3f, 0.14f, 0.3f) * kTrooperSize, false);
    part(rt, heavy, "Brake", art::box(rt), metal, glm::vec3(0, 0, 0.55f) * kTrooperSize,
         glm::vec3(0.2f, 0.2f, 0.14f) * kTrooperSize, false);
    // At 1.4 this comes to 4.48 m, above the threat marker at 3.4 m, so the two do not overlap.
    addTargetMarker(rt, root, 2.2f * kTrooperSize + 1.4f, game::TargetMarker::Enemies, kPopulationLayer);
    addThreatMarker(root, 3.4f);
}

// A gunner in all but movement: with a speed of 0 it holds the place it was given. The component
// is sure to exist because buildGunner has just added it.
void buildSentry(GameObject& root)
{
    buildGunner(root);
    root.getComponent<game::EnemyFiringScript>()->Speed = 0.0f;
}

// Unlike the gunner it finds its way with a navigation agent, and it waits for its alert zone
// before it fights.
void buildSoldier(GameObject& root)
{
    auto& rt = root.runtime();
    root.setTag(game::tags::Enemy);
    trooperModel(rt, root, art::color(rt, "SoldierArmour", {0.3f, 0.4f, 0.22f, 1}), kTrooperSize, Trooper::Soldier);
    root.addComponent<engine::CapsuleCollider>(0.45f * kTrooperSize, 2.2f * kTrooperSize, 1, glm::vec3(0, 1.1f * kTrooperSize, 0));
    hero::makeStrikeableFromBelow(root, glm::vec2(2.0f, 2.0f));
    auto& agent = root.addComponent<engine::NavMeshAgent>();
    agent.speed = 4.0f;
    // It fires from inside the ground-pound's reach: a soldier that closes in can be answered.
    agent.stoppingDistance = 12.0f;
    agent.radius = 0.5f;
    // The same 3.08 m as the capsule, so the agent plans for the body the soldier really has.
    agent.height = 2.2f * kTrooperSize;
    root.addComponent<engine::AudioSource>().clip = rifleSound(rt);
    root.addComponent<engine::Animator>(soldierAnimator(rt));
    // The same 40 points as a gunner, so one ground-pound fells either.
    hitPoints(rt, root, 40);
    // Its rifle: shots that only show, like the gunners'; the soldier's harm is its drain on the health bar.
    auto& rifle = gun(rt, root, kTrooperSize, 0.35f);
    // gun() names its object "Gun"; the rename sets the soldier's weapon apart from the gunner's.
    rifle.gameObject().setName("Rifle");
    // Long and thin beside the gunner's: a stock against the shoulder and a magazine below.
    part(rt, rifle.gameObject(), "Stock", art::box(rt), art::color(rt, "SoldierHelmet", {0.24f, 0.31f, 0.17f, 1}),
         glm::vec3(0, -0.03f, -0.3f) * kTrooperSize, glm::vec3(0.09f, 0.16f, 0.32f) * kTrooperSize, false);
    part(rt, rifle.gameObject(), "Magazine", art::box(rt), dark(rt), glm::vec3(0, -0.14f, 0.08f) * kTrooperSize,
         glm::vec3(0.06f, 0.18f, 0.09f) * kTrooperSize, false);
    // The script gets the finished rifle, so the weapon has to be built first.
    root.addComponent<game::SoliderFightingScript>().Gun = &rifle.gameObject();
    // Tells the soldier to fight once the hero comes within 60 m. Sent once, as it needs no second
    // order.
    proximityCall(rt, root, kSoldierAlert, "StartFighting", true);
    addTargetMarker(rt, root, 2.2f * kTrooperSize + 1.4f, game::TargetMarker::Enemies, kPopulationLayer);
    addThreatMarker(root, 3.4f);
}

// Two enemies in one: a vehicle with its own body, points and markers, and a complete robot hidden
// inside it. Both carry the Enemy tag.
void buildEnemyVehicle(GameObject& root)
{
    auto& rt = root.runtime();
    root.setTag(game::tags::Enemy);
    // First child: the robot inside, released when the vehicle transforms.
    GameObject& robot = rt.createObject("EnemyRobot", &root);
    robot.setTag(game::tags::Enemy);
    // Size 1.5 makes a trooper of 3.3 m, the height of the capsule below. Change one and the other
    // has to follow.
    trooperModel(rt, robot, art::color(rt, "RobotArmour", {0.55f, 0.55f, 0.6f, 1}), 1.5f);
    robot.addComponent<engine::CapsuleCollider>(0.7f, 3.3f, 1, glm::vec3(0, 1.65f, 0));
    hero::makeStrikeableFromBelow(robot, glm::vec2(2.4f, 2.4f));
    robot.addComponent<engine::Animator>(gunnerAnimator(rt));
    hitPoints(rt, robot, 40); // its vehicle takes two pounds; the robot, like a gunner, one
    auto& gunner = robot.addComponent<game::EnemyFiringScript>();
    gunner.Speed = 4.0f;
    // Fires every 0.25 against the gunner's 0.3, with the same damage for each shot.
    gunner.Gun = &gun(rt, robot, 1.5f, 0.25f).gameObject();
    addTargetMarker(rt, robot, 4.6f, game::TargetMarker::Enemies, kPopulationLayer);
    addThreatMarker(robot, 4.0f);
    // Switched off after it is complete, so the release only has to switch it on. Until then its
    // collider and gun take no part in the play.
    robot.setActive(false);

    auto body = art::color(rt, "EnemyVehicle", {0.25f, 0.25f, 0.3f, 1});
    part(rt, root, "Body", art::box(rt), body, {0, 0.8f, 0}, {2.2f, 0.9f, 4.4f});
    part(rt, root, "Cabin", art::box(rt), art::color(rt, "EnemyGlass", {0.1f, 0.5f, 0.6f, 1}), {0, 1.5f, -0.3f},
         {1.9f, 0.6f, 2.0f});
    // w % 2 picks the side and w / 2 the axle: wheel 2 is at x = -1.1, z = 1.4. The quarter turn
    // about z lays the cylinder, which stands upright, along the axle.
    for (int w = 0; w < 4; ++w)
        part(rt, root, "Wheel", art::cylinder(rt), dark(rt), {w % 2 ? 1.1f : -1.1f, 0.4f, w / 2 ? 1.4f : -1.4f},
             {0.8f, 0.3f, 0.8f})
            .transform()
            .setLocalRotation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 0, 1)));
    root.addComponent<engine::BoxCollider>(glm::vec3(2.2f, 1.6f, 4.4f), glm::vec3(0, 0.8f, 0));
    // Sized to the vehicle's footprint, longer than it is wide, where the people and robots use a
    // square.
    hero::makeStrikeableFromBelow(root, glm::vec2(2.8f, 5.0f));
    auto& agent = root.addComponent<engine::NavMeshAgent>();
    agent.speed = 8.0f;
    agent.stoppingDistance = 16.0f;
    agent.radius = 1.3f;
    agent.height = 1.8f;
    root.addComponent<engine::AudioSource>().clip = transformSound(rt);
    root.addComponent<engine::Animator>(vehicleAnimator(rt));
    hitPoints(rt, root, 80);
    // Added after the robot, agent, sound and animator, all of which are on the object by then.
    root.addComponent<game::EnemyRobotScript>();
    addTargetMarker(rt, root, 3.4f, game::TargetMarker::Enemies, kPopulationLayer);
    addThreatMarker(root, 2.8f); // after the robot: the vehicle's first child is the robot it releases
}

engine::PrefabRef enemyGroupTemplate(engine::Runtime& rt, int variant)
{
    using Prefabs = std::array<engine::PrefabRef, kEnemyGroupVariants>;
    // One entry of a group: the function that builds it, its name and its offset from the group's
    // centre. groupPoint counts on offsets of no more than 5 m along an axis.
    struct Member {
        void (*build)(GameObject&);
        const char* name;
        glm::vec3 at;
    };
    // One gunner or robot to a group: a group that arrives beside the level's own gunners must not
    // outgun a hero who fights.
    static const std::array<std::vector<Member>, kEnemyGroupVariants> groups = {
        std::vector<Member>{{buildGunner, "Gunner", {-3, 0, 0}}, {buildSoldier, "Soldier", {3, 0, 0}},
                            {buildSoldier, "Soldier", {0, 0, -4}}},
        std::vector<Member>{{buildEnemyVehicle, "EnemyVehicle", {0, 0, 0}}, {buildSoldier, "Soldier", {5, 0, 3}}},
        std::vector<Member>{{buildSoldier, "Soldier", {-3, 0, 0}}, {buildSoldier, "Soldier", {3, 0, 0}},
                            {buildGunner, "Gunner", {0, 0, 4}}},
    };
    // The variants are made together and kept as one asset. `groups` is static, so the build
    // functions stored in the prefabs can still read it after this call has returned.
    auto prefabs = assets(rt).get<Prefabs>("Population.enemyGroups", [] {
        auto out = std::make_shared<Prefabs>();
        for (int v = 0; v < kEnemyGroupVariants; ++v)
            (*out)[static_cast<size_t>(v)] =
                engine::makePrefab("EnemyRobots" + std::to_string(v), [v](GameObject& root) {
                    auto& rt = root.runtime();
                    root.setTag(game::tags::EnemyRobots);
                    root.addComponent<game::EnemyGroup>();
                    for (const Member& m : groups[static_cast<size_t>(v)]) {
                        GameObject& member = rt.createObject(m.name, &root);
                        // Placed before it is built, so a builder that looks at its position finds
                        // the right one.
                        member.transform().setLocalPosition(m.at);
                        m.build(member);
                    }
                });
        return out;
    });
    // Brings any number into range, negative ones too. With 3 variants, 4 gives 1, and -1 gives 2:
    // -1 % 3 is -1 in C++, and adding 3 before the second remainder corrects it.
    return (
        *prefabs)[static_cast<size_t>(((variant % kEnemyGroupVariants) + kEnemyGroupVariants) % kEnemyGroupVariants)];
}

engine::PrefabRef policeCarTemplate(engine::Runtime& rt)
{
    return assets(rt).get<engine::Prefab>("Population.policeCarTemplate", [&] {
        return engine::makePrefab("PoliceCar", [](GameObject& root) {
            auto& rt = root.runtime();
            root.setTag(game::tags::PoliceCar);
            auto white = art::color(root.runtime(), "PoliceWhite", {0.92f, 0.92f, 0.95f, 1});
            auto black = art::color(root.runtime(), "PoliceBlack", {0.08f, 0.08f, 0.1f, 1});
            part(rt, root, "Body", art::box(root.runtime()), black, {0, 0.65f, 0}, {2.0f, 0.7f, 4.4f});
            // 4 cm wider than the black body, so the white shows on both sides without lying in
            // the same plane.
            part(rt, root, "Doors", art::box(root.runtime()), white, {0, 0.7f, 0}, {2.04f, 0.45f, 2.2f});
            part(rt, root, "Cabin", art::box(root.runtime()),
                 art::color(root.runtime(), "PoliceGlass", {0.2f, 0.3f, 0.4f, 1}), {0, 1.25f, -0.2f},
                 {1.8f, 0.55f, 2.2f});
            part(rt, root, "LightRed", art::box(root.runtime()),
                 art::color(root.runtime(), "PoliceRed", {1.0f, 0.1f, 0.1f, 1}), {-0.35f, 1.6f, -0.2f},
                 {0.6f, 0.15f, 0.3f}, false);
            part(rt, root, "LightBlue", art::box(root.runtime()),
                 art::color(root.runtime(), "PoliceBlue", {0.1f, 0.3f, 1.0f, 1}), {0.35f, 1.6f, -0.2f},
                 {0.6f, 0.15f, 0.3f}, false);
            for (int w = 0; w < 4; ++w)
                part(rt, root, "Wheel", art::cylinder(root.runtime()), black,
                     {w % 2 ? 1.0f : -1.0f, 0.35f, w / 2 ? 1.4f : -1.4f}, {0.7f, 0.25f, 0.7f})
                    .transform()
                    .setLocalRotation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 0, 1)));
            root.addComponent<engine::BoxCollider>(glm::vec3(2.0f, 1.5f, 4.4f), glm::vec3(0, 0.75f, 0));
            hero::makeStrikeableFromBelow(root, glm::vec2(2.6f, 5.0f));
            // The car's punch effect logs each fist that strikes it.
            GameObject& struck = *root.findChild("PunchVolume");
            struck.addComponent<game::PuchEffect>();
            auto& fist = struck.addComponent<game::PlayerProximityCall>();
            fist.target = &struck;
            fist.message = "PunchEffectHandler";
            fist.once = false;
            // Listens for the hero's fists by their tag; the other calls in this file leave the
            // tag at its default.
            fist.tag = std::string(game::tags::Punch.str());
            root.addComponent<game::DisablePoliceCars>();
            root.addComponent<game::PoliceCarHit>().wreckEffect = art::wreckTemplate(rt);
            // A car arriving on people runs them over: a trigger, as the parked car's body meets no one.
            GameObject& bumper = rt.createObject("RunOver", &root);
            // Reaches 0.2 m beyond the body on each side and at both ends, so people are met just
            // before the metal.
            bumper.addComponent<engine::BoxCollider>(glm::vec3(2.4f, 1.6f, 4.8f), glm::vec3(0, 0.8f, 0))
                .setIsTrigger(true);
            bumper.addComponent<game::TriggerPedestrians>();
            // officer() sets a place in the world even for a child, so the car's own position is
            // added. The two stand 2.2 m to either side, clear of a body that is 1 m to each side
            // of the middle.
            const glm::vec3 at = root.transform().position();
            officer(rt, at + glm::vec3(-2.2f, 0, 0.5f), &root, kCarOfficerAlert);
            officer(rt, at + glm::vec3(2.2f, 0, -0.5f), &root, kCarOfficerAlert);
        });
    });
}

// --- levels ------------------------------------------------------------------------------------

void buildPopulation(engine::Runtime& rt, GameObject& levelGroup, int level, GameObject& /*hero*/)
{
    // The table is read here as well as in populateLevels; after the first successful read it
    // comes from memory.
    const auto& table = levelTable();
    // A level outside the table uses the first level's data. The seed below still comes from the
    // number that was passed in.
    const int index = level >= 1 && level <= static_cast<int>(table.size()) ? level - 1 : 0;
    const LevelData& data = table[static_cast<size_t>(index)];
    // Set before the crowd is made. Within this layer neither bodies nor triggers meet, which
    // spares the many overlapping alert zones from each other.
    rt.service<engine::PhysicsWorld>().ignoreLayerCollision(kPopulationLayer, kPopulationLayer);
    // Each level's layout is its own: the same streets whatever was built before it.
    engine::Random rng(1000u + static_cast<uint64_t>(level));
    engine::Runtime::BuildScope scope(rt);
    // Everything made below hangs under this one object, inside the level's own group.
    GameObject& group = rt.createObject("Population", &levelGroup);
    const glm::vec3 start = data.start;
    // Six more than the target, so the level can still be finished if some get away: a target of
    // 10 makes 16. All the loops here draw from one generator, so changing a count or the order
    // moves whatever is placed after it.
    for (int i = 0; i < data.targetPadestrians + 6; ++i)
        makePedestrian(rt, streetPoint(rng, start, 22.0f, 70.0f), &group);
    // Officers stand beyond their alert, and groups arrive within the spawner's 100 m but beyond the
    // gunners' 80 m: a hero idle at the start is not shot at from all sides at once.
    for (int i = 0; i < 2; ++i)
        makeOfficer(rt, streetPoint(rng, start, kOfficerAlert + 5.0f, 70.0f), &group);
    for (int i = 0; i < 4; ++i)
        makePoliceSpawnPoint(rt, streetPoint(rng, start, 40.0f, 90.0f), &group);
    // At most 97 m before the pull towards the street's middle, which can move a point either way.
    // groupPoint is used because a whole group, not one figure, will stand here.
    for (int i = 0; i < 2; ++i)
        makeEnemySpawnPoint(rt, groupPoint(rng, start, 88.0f, 97.0f), &group);
    for (int i = 0; i < 2; ++i)
        makeHealthBox(rt, streetPoint(rng, start, 15.0f, 45.0f), &group);
}

// Call it once for a hero: each call adds another spawner. An animator the hero already has is
// kept.
void addSpawner(engine::Runtime& rt, GameObject& hero)
{
    if (!hero.getComponent<engine::Animator>())
        hero.addComponent<engine::Animator>(spawnerAnimator(rt));
    // The templates are added in the order of their variants, so the index in EnemyObjects is the
    // variant's number.
    auto& spawner = hero.addComponent<game::GettingSpawnPoints>();
    for (int v = 0; v < kEnemyGroupVariants; ++v)
        spawner.EnemyObjects.push_back(enemyGroupTemplate(rt, v));
    spawner.PoliceCars.push_back(policeCarTemplate(rt));
}

void populateLevels(engine::Runtime& rt, GameObject& hero)
{
    // Fills each level whose group is in the scene and passes over the others. A table with faults
    // throws here, before anything is built.
    for (int level = 1; level <= static_cast<int>(levelTable().size()); ++level)
        if (GameObject* group = rt.findPath("Level" + std::to_string(level)))
            buildPopulation(rt, *group, level, hero);
    // Outside the loop, because the spawner belongs to the hero and serves whichever level is
    // played.
    addSpawner(rt, hero);
}

} // namespace content
