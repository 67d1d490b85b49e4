// Level street furniture.
#include "content/gameplay/Structures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/art/Art.h"
#include "content/art/Effects.h"
#include "content/gameplay/TargetMarkers.h"
#include "content/hero/MeleeRig.h"
#include "engine/audio/AudioSource.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Runtime.h"
#include "game/combat/DamageManager.h"
#include "game/combat/ObjectDestruction.h"
#include "game/core/Tags.h"
#include "game/feedback/TargetMarker.h"
#include "game/props/PropScripts.h"

namespace content {

using engine::GameObject;

namespace {

// Four stray enemy shots put a lamp out.
constexpr float kLampHitPoints = 10.0f;

// The object keeps unit scale and the size goes on a "Mesh" child, so parts hung on the object,
// such as the billboard's post, are not stretched. The collider sits on the object itself and
// takes the size in metres.
GameObject& shape(engine::Runtime& rt, const std::string& name, GameObject& parent, glm::vec3 local, glm::vec3 size,
                  const engine::MaterialRef& mat, bool collider = true)
{
    GameObject& o = rt.createObject(name, &parent);
    o.transform().setLocalPosition(local);
    GameObject& look = rt.createObject("Mesh", &o);
    look.transform().setLocalScale(size);
    look.addComponent<engine::MeshRenderer>(art::box(rt), mat);
    if (collider)
        o.addComponent<engine::BoxCollider>(size);
    return o;
}

// A water tower on legs: the parent is pushed and tumbles when it collapses, its parts collide.
GameObject& collapsible(engine::Runtime& rt, GameObject& group, glm::vec3 at, int n)
{
    // The root's origin is its foot, and the parts stack from there: legs 0 to 5.0 m, tank 4.9 to
    // 8.1, roof 8.1 to 8.7. The small overlap of legs and tank hides the seam.
    GameObject& root = rt.createObject("Tower" + std::to_string(n), &group);
    root.setTag(game::tags::Destroyable);
    root.transform().setPosition(at);
    auto& body = root.addComponent<engine::Rigidbody>(400.0f);
    body.setIsKinematic(false);
    root.addComponent<engine::AudioSource>().spatialBlend = 1.0f;
    auto tank = art::color(rt, "TowerTank", {0.62f, 0.36f, 0.24f, 1});
    auto legs = art::color(rt, "TowerLegs", {0.3f, 0.3f, 0.32f, 1});
    // The low bit of i picks the x side and the high bit the z side: 1 gives (1.6, -1.6) and 2
    // gives (-1.6, 1.6). The strike box is wider than the leg, 1.2 m against 0.35.
    for (int i = 0; i < 4; ++i)
        hero::makeStrikeable(
            shape(rt, "Leg", root, {i % 2 ? 1.6f : -1.6f, 2.5f, i / 2 ? 1.6f : -1.6f}, {0.35f, 5.0f, 0.35f}, legs),
            glm::vec3(1.2f, 5.4f, 1.2f));
    hero::makeStrikeable(shape(rt, "Tank", root, {0, 6.5f, 0}, {4.2f, 3.2f, 4.2f}, tank), glm::vec3(5.0f, 4.0f, 5.0f));
    shape(rt, "Roof", root, {0, 8.4f, 0}, {3.4f, 0.6f, 3.4f}, legs);
    GameObject& explosion = rt.createObject("explosion", &root);
    explosion.transform().setLocalPosition({0, 5, 0});
    art::explosionEffect(rt, explosion, 1.5f);
    explosion.setActive(false);
    auto& od = root.addComponent<game::ObjectDestruction>();
    od.explosion = &explosion;
    od.explode = art::explosionSound(rt);
    addTargetMarker(rt, root, 11.5f, game::TargetMarker::Structures, root.layer());
    return root;
}

// A billboard with hit points: it burns when badly hurt and bursts into wreckage.
GameObject& hitPoints(engine::Runtime& rt, GameObject& group, glm::vec3 at, float yaw, int n)
{
    GameObject& root = shape(rt, "Billboard" + std::to_string(n), group, {0, 0, 0}, {6.0f, 3.5f, 0.4f},
                             art::color(rt, "Billboard", {0.95f, 0.85f, 0.3f, 1}));
    root.setTag(game::tags::Destroyable);
    // The origin is the board's centre, so the given point is lifted 4.5 m and the board spans
    // 2.75 to 6.25 above it. The post, centred 3 m lower, spans 0 to 3.0 and so runs 0.25 m up
    // into the board.
    root.transform().setPosition(at + glm::vec3(0, 4.5f, 0));
    root.transform().setEulerAngles({0, yaw, 0});
    GameObject& post =
        shape(rt, "Post", root, {0, -3.0f, 0}, {0.4f, 3.0f, 0.4f}, art::color(rt, "Post", {0.3f, 0.3f, 0.32f, 1}));
    // Slammed or punched, board or post, the billboard takes the blow.
    hero::makeStrikeable(root, glm::vec3(6.6f, 4.1f, 1.6f));
    hero::makeStrikeable(post, glm::vec3(1.6f, 3.4f, 1.6f));
    auto& dm = root.addComponent<game::DamageManager>();
    dm.HP = 60;
    dm.Effect = art::wreckTemplate(rt);
    dm.HitSound = {art::hitSound(rt)};
    dm.OnFireParticle = &art::fireEffect(rt, root);
    addTargetMarker(rt, root, 4.0f, game::TargetMarker::Structures, root.layer());
    return root;
}

void streetLight(engine::Runtime& rt, GameObject& group, glm::vec3 at, int n)
{
    GameObject& lamp = rt.createObject("StreetLight" + std::to_string(n), &group);
    // The origin is half way up the pole, so the 6 m pole and its collider start at the given
    // point and the bulb sits on top at 6.1 m.
    lamp.transform().setPosition(at + glm::vec3(0, 3.0f, 0));
    GameObject& pole = rt.createObject("Pole", &lamp);
    pole.transform().setLocalScale({0.25f, 6.0f, 0.25f});
    pole.addComponent<engine::MeshRenderer>(art::box(rt), art::color(rt, "Pole", {0.3f, 0.3f, 0.32f, 1}));
    GameObject& bulb = rt.createObject("Bulb", &lamp);
    bulb.transform().setLocalPosition({0, 3.1f, 0});
    bulb.transform().setLocalScale({0.7f, 0.3f, 0.7f});
    auto glow = art::glow(rt, "LampGlow", {1.0f, 0.93f, 0.7f, 1});
    bulb.addComponent<engine::MeshRenderer>(art::box(rt), glow);
    lamp.addComponent<engine::BoxCollider>(glm::vec3(0.3f, 6.0f, 0.3f));
    lamp.addComponent<engine::Rigidbody>(60.0f).setIsKinematic(true);
    lamp.addComponent<game::StreetLightsScript>();
    // Stray enemy fire shoots it out in a shower of sparks: it shows the player where the fire comes from.
    auto& hp = lamp.addComponent<game::DamageManagerLite>();
    hp.HP = kLampHitPoints;
    hp.hitsound = {art::hitSound(rt)};
    hp.effect = art::sparksTemplate(rt);
}

void bin(engine::Runtime& rt, GameObject& group, glm::vec3 at, int n)
{
    GameObject& prop = rt.createObject("Bin" + std::to_string(n), &group);
    // The bin has no child parts, so its scale can sit on the object itself; the lift is half its
    // 1 m height.
    prop.transform().setPosition(at + glm::vec3(0, 0.5f, 0));
    prop.transform().setLocalScale({0.8f, 1.0f, 0.8f});
    prop.addComponent<engine::MeshRenderer>(art::box(rt), art::color(rt, "Bin", {0.2f, 0.45f, 0.25f, 1}));
    prop.addComponent<engine::BoxCollider>(glm::vec3(1.0f));
    prop.addComponent<game::VisibleInvisibleScript>();
}

} // namespace

GameObject& buildPlacedStructure(engine::Runtime& rt, GameObject& group, const std::string& kind, glm::vec3 at, int n)
{
    // A kind other than "billboard", a misspelt one too, builds a tower. A placed billboard gets
    // yaw 0.
    return kind == "billboard" ? hitPoints(rt, group, at, 0.0f, n) : collapsible(rt, group, at, n);
}

namespace {

enum class Placed { Tower, Billboard, Light, Bin };
// One planned item, kept apart from building so that the clearings can use the same positions.
// Towers and billboards share one run of n, while lights and bins each count from 0.
struct Placement {
    Placed what;
    glm::vec3 at;
    int n;
};

// Ahead of the hero along its facing, with the street's two edges to the left and right.
std::vector<Placement> levelStreetPlan(glm::vec3 start, float yawDegrees, int structures, int placed)
{
    float yaw = glm::radians(yawDegrees);
    // Yaw 0 looks along +z with side along +x; yaw 90 looks along +x with side along -z. Both
    // vectors have length 1 and no height, so the factors below are metres.
    glm::vec3 ahead(std::sin(yaw), 0, std::cos(yaw));
    glm::vec3 side(ahead.z, 0, -ahead.x);
    // Only the towers fall to the hero's slams and pounds, so they alone cover the target, with one spare.
    int collapsibleCount = std::max(structures - placed, 0) + 1;
    // Fists and pounds wreck billboards too: beside a rooftop's structures they would stand in for them.
    int hitPointCount = placed > 0 ? 0 : structures / 2 + 1;
    std::vector<Placement> plan;
    int n = 0;
    // For 5 structures and none placed this gives 6 towers at 18 to 98 m, numbered 0 to 5, and 3
    // billboards at 26, 42 and 58 m, numbered 6 to 8. With 2 of the 5 placed elsewhere it gives 4
    // towers and no billboards.
    for (int i = 0; i < collapsibleCount; ++i, ++n)
        plan.push_back({Placed::Tower, start + ahead * (18.0f + 16.0f * i) + side * ((i % 2) ? 5.5f : -5.5f), n});
    for (int i = 0; i < hitPointCount; ++i, ++n)
        plan.push_back({Placed::Billboard, start + ahead * (26.0f + 16.0f * i) + side * ((i % 2) ? -6.5f : 6.5f), n});
    for (int i = 0; i < 8; ++i) {
        plan.push_back({Placed::Light, start + ahead * (10.0f + 10.0f * i) + side * ((i % 2) ? 8.5f : -8.5f), i});
        plan.push_back({Placed::Bin, start + ahead * (14.0f + 10.0f * i) + side * ((i % 2) ? -8.0f : 8.0f), i});
    }
    return plan;
}

} // namespace

void buildLevelStreet(engine::Runtime& rt, GameObject& group, glm::vec3 start, float yawDegrees, int structures,
                      int placed)
{
    for (const Placement& p : levelStreetPlan(start, yawDegrees, structures, placed))
        switch (p.what) {
        case Placed::Tower: collapsible(rt, group, p.at, p.n); break;
        // The board is wide along its own x, so the extra 90 degrees lay its 6 m side along the
        // street rather than across it.
        case Placed::Billboard: hitPoints(rt, group, p.at, yawDegrees + 90.0f, p.n); break;
        case Placed::Light: streetLight(rt, group, p.at, p.n); break;
        case Placed::Bin: bin(rt, group, p.at, p.n); break;
        }
}

std::vector<city::Clearing> levelStreetClearings(glm::vec3 start, float yawDegrees, int structures, int placed)
{
    std::vector<city::Clearing> clear;
    // Pass the arguments given to buildLevelStreet, or the gaps will not match what is built. The
    // radii exceed the footprints: a tank's corner is 2.97 m out against 3.5, a billboard's end 3
    // m against 3.8.
    for (const Placement& p : levelStreetPlan(start, yawDegrees, structures, placed))
        clear.push_back({p.at, p.what == Placed::Tower ? 3.5f : p.what == Placed::Billboard ? 3.8f : 1.0f});
    return clear;
}

} // namespace content
