// Hero guns.
#include "game/hero/HeroGuns.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "engine/messages/Fields.h"
#include "engine/messages/Messages.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Gui.h"
#include "game/city/GettingSpawnPoints.h"
#include "game/combat/DamagePackage.h"
#include "game/combat/Names.h"
#include "game/combat/ObjectDestruction.h"
#include "game/combat/StructureHit.h"
#include "game/core/StaticClass.h"
#include "game/core/Controls.h"
#include "game/core/Tags.h"
#include "game/hero/FireManagerScript.h"
#include "game/hero/GunHits.h"
#include "game/level/HealthStaminaHandler.h"
#include "kits/melee/TouchInput.h"

namespace game {

namespace {

// The pointer to member picks which of the handler's images to return, so one lookup by tag serves
// for any bar. The handler must be in the scene: neither the found object nor its component is
// checked.
engine::Image& bar(engine::Runtime& rt, engine::Ref<engine::Image> HealthStaminaHandler::*which)
{
    return *(rt.findWithTag(tags::HealthHandler)->getComponent<HealthStaminaHandler>().get()->*which);
}

glm::ivec2 screen(engine::Runtime& rt) { return rt.service<engine::UiSystem>().screenSize(); }

// Climbs to the topmost ancestor. Two objects with the same root belong to one body, which is how
// aimRay tells the shooter's own parts from a target.
const engine::GameObject& rootOf(const engine::GameObject& o)
{
    const engine::GameObject* r = &o;
    while (r->parent())
        r = r->parent();
    return *r;
}

// The ray through a screen point (the centre, with integer halves, for the robot; the crosshair for the
// helicopter). The aiming camera sits behind the gun's own body, so the ray passes through whatever belongs
// to the shooter.
std::optional<engine::RaycastHit> aimRay(engine::Runtime& rt, engine::Camera& camera, const engine::GameObject& shooter,
                                         glm::vec2 point)
{
    const glm::ivec2 s = screen(rt);
    const engine::Ray ray = camera.screenPointToRay(point, glm::vec2(s));
    const engine::GameObject& own = rootOf(shooter);
    // Hits are tried in the order raycastAll returns them, and the first one outside the shooter's
    // hierarchy ends the search. Comparing roots, not objects, also skips a gun model or limb
    // nested deep in the hero.
    for (const engine::RaycastHit& hit : rt.service<engine::PhysicsWorld>().raycastAll(ray.origin, ray.direction))
        if (hit.gameObject && &rootOf(*hit.gameObject) != &own)
            return hit;
    return std::nullopt;
}

glm::vec2 screenCentre(engine::Runtime& rt)
{
    const glm::ivec2 s = screen(rt);
    // The division is done on integers before the conversion to float: a width of 1081 gives 540,
    // not 540.5.
    return glm::vec2(s.x / 2, s.y / 2);
}

// Where a crosshair with nothing under it points: far down the camera's line.
constexpr float kSightFar = 2000.0f;

// The shot of a gun whose camera looks over its shoulder: the point the crosshair covers (what the camera
// sees there), then the first thing on the line from the muzzle to that point, which is what the slug
// meets. Without the second ray a gun beside the camera would strike what its slug flies past.
std::optional<engine::RaycastHit> muzzleRay(engine::Runtime& rt, engine::Camera& camera, const engine::GameObject& shooter,
                                            glm::vec3 muzzle, glm::vec2 point)
{
    const std::optional<engine::RaycastHit> sight = aimRay(rt, camera, shooter, point);
    const engine::Ray ray = camera.screenPointToRay(point, glm::vec2(screen(rt)));
    const glm::vec3 aim = sight ? sight->point : ray.origin + ray.direction * kSightFar;
    const glm::vec3 line = aim - muzzle;
    const float length = glm::length(line);
    if (length < 1e-3f)
        return sight;
    const engine::GameObject& own = rootOf(shooter);
    // A hair beyond the point, so the surface the camera saw is met from the muzzle too.
    for (const engine::RaycastHit& hit : rt.service<engine::PhysicsWorld>().raycastAll(muzzle, line / length, length + 0.1f))
        if (hit.gameObject && &rootOf(*hit.gameObject) != &own)
            return hit;
    return sight;
}

// What the crosshair marks as worth a shot: whatever a hit counts or harms.
bool worthAShot(const engine::GameObject& o)
{
    for (const engine::Name& tag : {tags::Enemy, tags::Pedestrians, tags::PoliceMan, tags::PoliceOfficer, tags::Solider, tags::Destroyable})
        if (o.compareTag(tag))
            return true;
    // A part without a listed tag still counts when its direct parent is Destroyable; this test
    // looks no further up than that one level.
    return o.parent() && o.parent()->compareTag(tags::Destroyable);
}

constexpr glm::vec4 kCrosshairIdle{1.0f, 1.0f, 1.0f, 0.9f};
constexpr glm::vec4 kCrosshairOnTarget{1.0f, 0.2f, 0.15f, 1.0f};

// Makes the visible shot. The guns' hit rules work from the aiming ray, so the bullet's flight
// does not decide what they apply to the target.
engine::GameObject& launchBullet(engine::Runtime& rt, const engine::PrefabRef& bullet, engine::GameObject& spawner,
                                 glm::vec3 target, bool turn)
{
    engine::Transform& at = spawner.transform();
    engine::GameObject& copy = rt.instantiate(engine::require(bullet, "bullet"), at.position(), at.rotation());
    glm::vec3 d = target - at.position();
    // Normalizing a zero vector would give invalid numbers, so a target that coincides with the
    // spawner sends the bullet along the spawner's forward axis instead.
    d = glm::length(d) > 1e-6f ? glm::normalize(d) : at.forward();
    // Without the turn the copy keeps the spawner's rotation, while its velocity still points at
    // the target.
    if (turn)
        copy.transform().setRotation(glm::quatLookAtLH(d, glm::vec3(0, 1, 0)));
    // The direction has length one, so the speed is the same at any range. At 400 units a second
    // for 3 seconds, an unhindered bullet covers about 1200 units before it is removed.
    copy.getComponent<engine::Rigidbody>()->setVelocity(d * bulletInstantiation::kBulletSpeed);
    rt.destroy(copy, bulletInstantiation::kBulletLife);
    return copy;
}

} // namespace

// --- bulletInstantiation ----------------------------------------------------------------------

void bulletInstantiation::reflect(engine::ClassInfo& info)
{
    // The names given here are the ones used at run time: hitRule schedules ResetOnce by its
    // string, so renaming the method means changing both places.
    info.method<&bulletInstantiation::FireFunction>("FireFunction")
        .method<&bulletInstantiation::StopFire>("StopFire")
        .method<&bulletInstantiation::ResetOnce>("ResetOnce")
        .field("spawner", &bulletInstantiation::spawner)
        .field("FireCamera", &bulletInstantiation::FireCamera)
        .field("nextFire", &bulletInstantiation::nextFire)
        .field("FirePressed", &bulletInstantiation::FirePressed)
        .field("once", &bulletInstantiation::once)
        .field("bullet", &bulletInstantiation::bullet)
        .field("mycamera", &bulletInstantiation::mycamera)
        .optional() // taken from FireCamera at Start
        .field("newBall", &bulletInstantiation::newBall)
        .optional() // the last shot, none before the first
        .sendsToTagged("Destruction", "Destroyable")
        .orTakes<game::DamagePackage>("ApplyDamage")
        .field("fireButton", &bulletInstantiation::fireButton)
        .field("aimed", &bulletInstantiation::aimed)
        .optional(); // nothing in the sights
}

void bulletInstantiation::Start()
{
    // Clears any value the reflected field was loaded with, so the gun does not start out firing.
    FirePressed = false;
    mycamera = FireCamera->getComponent<engine::Camera>();
}

namespace {

// Turns the button's edges into a lasting state: down sets it, up clears it, and a frame with
// neither leaves it alone. That lets FireFunction and StopFire drive the same flag without being
// overwritten every frame.
void readFireButton(const engine::Input& in, const std::string& name, bool& pressed)
{
    if (name.empty())
        return;
    if (in.getButtonDown(name))
        pressed = true;
    else if (in.getButtonUp(name))
        pressed = false;
}

} // namespace

void bulletInstantiation::Update()
{
    auto aim = muzzleRay(runtime(), *mycamera, gameObject(), spawner->transform().position(), screenCentre(runtime()));
    aimed = aim ? aim->gameObject : nullptr;
    readFireButton(runtime().input(), fireButton, FirePressed);
    const double now = runtime().time().time();
    if (controls::held(runtime(), controls::Act::Fire) && now > nextFire)
        keyFShot();
    if (FirePressed && runtime().time().time() > nextFire)
        buttonShot();
}

std::optional<engine::RaycastHit> bulletInstantiation::shoot()
{
    const size_t gun = static_cast<size_t>(FireManagerScript::shared(runtime()).currentGun);
    nextFire = static_cast<float>(runtime().time().time()) + fireRate.at(gun);
    auto hit = muzzleRay(runtime(), *mycamera, gameObject(), spawner->transform().position(), screenCentre(runtime()));
    if (hit)
        logInfo("Collider" + hit->gameObject->tag().str());
    return hit;
}

engine::GameObject& bulletInstantiation::launch(glm::vec3 target, bool turn)
{
    const size_t gun = static_cast<size_t>(FireManagerScript::shared(runtime()).currentGun);
    return launchBullet(runtime(), bullet.at(gun), *spawner, target, turn);
}

// The key's shot drains no energy and leaves DestructionStarted alone, unlike buttonShot. With
// nothing under the centre of the screen, no bullet is launched.
void bulletInstantiation::keyFShot()
{
    auto hit = shoot();
    if (!hit)
        return;
    engine::GameObject& o = *hit->gameObject;
    // The bullet has to be launched before hitRule runs, because hitRule names newBall as the
    // source of the key's damage. A Player target gets no bullet, and the table has no row for it
    // either.
    if (!o.compareTag(tags::Player))
        newBall = &launch(hit->point, false);
    hitRule(o, GunPath::RobotKey);
}

void bulletInstantiation::buttonShot()
{
    auto& rt = runtime();
    // Raised before the ray is cast, so even a shot into empty air marks the destruction as
    // started.
    GettingSpawnPoints::shared(runtime()).DestructionStarted = true;
    const size_t gun = static_cast<size_t>(FireManagerScript::shared(runtime()).currentGun);
    auto hit = shoot();
    if (hit && !hit->gameObject->compareTag(tags::Player)) {
        launch(hit->point, true);
        hitRule(*hit->gameObject, GunPath::RobotControl);
    }
    // Taken on a miss as well. Gun 1 in a frame of 0.02 seconds loses 5.0 * 0.02 = 0.1 of the
    // bar's fill, and gun 0 loses nothing. The index test keeps the read inside the four entries.
    bar(rt, &HealthStaminaHandler::ExpBar).addFill(-kDrain[gun < 4 ? gun : 0] * rt.time().deltaTime());
}

// Key F harms an enemy at most once in two seconds; a fire-control hit holds it back for as long.
void bulletInstantiation::hitRule(engine::GameObject& o, GunPath path)
{
    const GunHit& rule = gunHit(o, path);
    applyGunHit(*this, rule, o);
    // Anything else was finished by applyGunHit. Only the two acts it leaves to the caller go on
    // to the hold and the blow.
    if (rule.act != GunHit::Act::Damage && rule.act != GunHit::Act::Strike)
        return;
    const bool key = path == GunPath::RobotKey;
    // Only the key respects the hold; shots from the fire control deal their damage at every hit.
    if (key && once)
        return;
    once = true;
    // The fire control schedules the release before its blow and the key after it, both two
    // seconds ahead.
    if (!key)
        invoke("ResetOnce", 2.0f);
    // The damage names its source: the bullet just launched for the key, the gun's own object for
    // the fire control.
    if (rule.act == GunHit::Act::Damage)
        engine::send(o, names::ApplyDamage,
                     DamagePackage{20, key ? newBall : engine::Ref<engine::GameObject>(gameObject())},
                     engine::Receiver::NotRequired);
    else
        strikeStructure(o, 20, &gameObject());
    if (key)
        invoke("ResetOnce", 2.0f);
}

void bulletInstantiation::OnGUI()
{
    if (!crosshairImage)
        throw engine::MissingObject("crosshairImage");
    // The immediate pass draws over the interface: while a panel stops the game, the sight stays away.
    if (runtime().time().timeScale() == 0.0f)
        return;
    const glm::ivec2 s = screen(runtime());
    // Centres the picture with integer halves, which keeps it on whole pixels: a 64-pixel picture
    // on a 1920-pixel screen starts at 960 - 32 = 928.
    const int w = crosshairImage->width, h = crosshairImage->height;
    engine::gui::drawTexture(runtime(), {static_cast<float>(s.x / 2 - w / 2), static_cast<float>(s.y / 2 - h / 2),
                              static_cast<float>(w), static_cast<float>(h)},
                             crosshairImage, onTarget() ? kCrosshairOnTarget : kCrosshairIdle);
}

bool bulletInstantiation::onTarget() const
{
    const engine::GameObject* o = aimed.tryGet();
    return o && worthAShot(*o);
}

// --- HeliFireHandler --------------------------------------------------------------------------

void HeliFireHandler::reflect(engine::ClassInfo& info)
{
    info.method<&HeliFireHandler::FireFunction>("FireFunction")
        .method<&HeliFireHandler::StopFire>("StopFire")
        .field("spawner", &HeliFireHandler::spawner)
        .field("FireCamera", &HeliFireHandler::FireCamera)
        .field("fireRate", &HeliFireHandler::fireRate)
        .field("nextFire", &HeliFireHandler::nextFire)
        .field("FirePressed", &HeliFireHandler::FirePressed)
        .field("muzzle", &HeliFireHandler::muzzle)
        .field("bullet", &HeliFireHandler::bullet)
        .field("fireSound", &HeliFireHandler::fireSound)
        .field("crosshairImage", &HeliFireHandler::crosshairImage)
        .field("cam", &HeliFireHandler::cam)
        .field("mycamera", &HeliFireHandler::mycamera)
        .optional() // taken from FireCamera at Start
        // A hit on a structure's part: the part or the structure above it collapses.
        .sendsToTagged("Destruction", "Destroyable", true)
        .orTakes<game::DamagePackage>("ApplyDamage")
        .field("fireButton", &HeliFireHandler::fireButton)
        .field("aimed", &HeliFireHandler::aimed)
        .optional(); // nothing in the sights
}

void HeliFireHandler::Start()
{
    FirePressed = false;
    mycamera = FireCamera->getComponent<engine::Camera>();
}

// Both controls share nextFire, so at most one of the two shots below goes off in a frame as long
// as fireRate is positive.
void HeliFireHandler::fireControls()
{
    readFireButton(runtime().input(), fireButton, FirePressed);
    // The action counts as held through either route, the control mapping or the input button of
    // the mapped key's name.
    if ((controls::held(runtime(), controls::Act::HeliFire) || runtime().input().getButton(controls::key(runtime(), controls::Act::HeliFire))) && runtime().time().time() > nextFire)
        keyFShot();
    if (FirePressed && runtime().time().time() > nextFire)
        buttonShot();
}

std::optional<engine::RaycastHit> HeliFireHandler::shoot(bool logName)
{
    nextFire = static_cast<float>(runtime().time().time()) + fireRate;
    // The aim point is worked out anew for the shot, so it follows the muzzle as it stands now,
    // not as it stood when the crosshair was last drawn.
    auto hit = aimRay(runtime(), *mycamera, gameObject(), aimPoint());
    if (hit) {
        std::string line = "Collider" + hit->gameObject->tag().str();
        if (logName)
            line += "Name " + hit->gameObject->name();
        logInfo(line);
    }
    return hit;
}

engine::GameObject& HeliFireHandler::launch(glm::vec3 target, bool turn)
{
    return launchBullet(runtime(), bullet, *spawner, target, turn);
}

// A hit on a structure pushes it, counts it (once) and brings it down; one with hit points takes the
// shot's damage instead, and counts when it dies.
void HeliFireHandler::structureRule(engine::GameObject& o)
{
    // The struck object may be just a part; from here on, the rule acts on the structure it
    // belongs to. An object outside any structure is left to the tag table.
    engine::GameObject* structure = structureOf(o);
    if (!structure)
        return;
    // A structure without ObjectDestruction is the kind with hit points: it gets the damage and is
    // neither pushed nor counted here.
    if (!structure->getComponent<ObjectDestruction>()) {
        strikeStructure(*structure, kStructureDamage, &gameObject());
        return;
    }
    // The same 450 goes to all three axes, so the push has a fixed diagonal direction that does
    // not depend on where the shot came from.
    if (auto body = structure->getComponent<engine::Rigidbody>())
        body->addForce(glm::vec3(450.0f));
    countStructure(*structure);
    strikeStructure(*structure, kStructureDamage, &gameObject());
}

// Differs from buttonShot in that it plays the fire sound, logs the target's name and leaves the
// bullet unturned. A Player hit skips the sound and bullet but still passes through the rules
// below.
void HeliFireHandler::keyFShot()
{
    auto hit = shoot(true);
    if (!hit)
        return;
    engine::GameObject& o = *hit->gameObject;
    if (!o.compareTag(tags::Player)) {
        getComponent<engine::AudioSource>()->playOneShot(fireSound);
        launch(hit->point, false);
    }
    applyGunHit(*this, gunHit(o, GunPath::HeliKey), o);
    structureRule(o);
}

void HeliFireHandler::buttonShot()
{
    GettingSpawnPoints::shared(runtime()).DestructionStarted = true;
    auto hit = shoot(false);
    // The wait has already begun in shoot, so a miss or a Player hit still delays the next shot.
    if (!hit || hit->gameObject->compareTag(tags::Player))
        return;
    engine::GameObject& o = *hit->gameObject;
    launch(hit->point, true);
    applyGunHit(*this, gunHit(o, GunPath::HeliControl), o);
    structureRule(o);
}

// Where the gun points, on the screen: the muzzle's line to what it meets, or far along it.
glm::vec2 HeliFireHandler::aimPoint()
{
    engine::Transform& m = muzzle->transform();
    auto hit = runtime().service<engine::PhysicsWorld>().raycast(m.position(), m.forward());
    // When the line meets nothing, a point 400 units ahead stands in for the hit, so there is
    // always something to project.
    const glm::vec3 at = hit ? hit->point : m.position() + m.forward() * kAimReach;
    // The projection goes through cam while aimRay casts through mycamera, so a shot follows the
    // muzzle only as far as the two cameras share a view.
    const glm::vec3 p = cam->worldToScreenPoint(at, glm::vec2(screen(runtime())));
    return {p.x, p.y};
}

void HeliFireHandler::Update()
{
    // Updates the target before the controls are read. aimRay leaves out the craft's own
    // hierarchy, so the crosshair does not light up on the helicopter itself.
    auto aim = aimRay(runtime(), *mycamera, gameObject(), aimPoint());
    aimed = aim ? aim->gameObject : nullptr;
    fireControls();
}

bool HeliFireHandler::onTarget() const
{
    const engine::GameObject* o = aimed.tryGet();
    return o && worthAShot(*o);
}

// The crosshair sits where a shot goes: the camera's ray through it is the shot's ray.
void HeliFireHandler::OnGUI()
{
    const glm::ivec2 s = screen(runtime());
    const glm::vec2 p = aimPoint();
    // Screen pixels run down from the top; the canvas's anchors run up from the bottom.
    engine::UiRect& r = *crosshairImage;
    // Equal anchors pin the image to one point, given as fractions of the screen. On a 1920 by
    // 1080 screen, an aim point of (960, 270) becomes (0.5, 0.75).
    r.anchorMin = r.anchorMax = {p.x / static_cast<float>(s.x), 1.0f - p.y / static_cast<float>(s.y)};
    r.anchoredPosition = {0.0f, 0.0f};
    r.color = onTarget() ? kCrosshairOnTarget : glm::vec4(1.0f, 0.85f, 0.3f, 0.9f);
}

// --- CrossHairScript, CharacterRotation -------------------------------------------------------

void CrossHairScript::Update()
{
    if (!crosshair)
        throw engine::MissingObject("crosshair");
    const glm::ivec2 s = screen(runtime());
    const int w = crosshair->width, h = crosshair->height;
    // Recomputed each frame, so a change of screen size or picture is followed; OnGUI then draws
    // with the stored rectangle.
    position = {static_cast<float>((s.x - w) / 2), static_cast<float>((s.y - h) / 2), static_cast<float>(w),
                static_cast<float>(h)};
}

void CrossHairScript::OnGUI()
{
    if (!crosshair)
        throw engine::MissingObject("crosshair");
    if (runtime().time().timeScale() == 0.0f)
        return; // a panel stops the game and covers the screen

    engine::gui::drawTexture(runtime(), position, crosshair);
}

void CharacterRotation::Update()
{
    glm::vec3 e = transform().eulerAngles();
    // The step ignores frame time, so the speed follows the frame rate: a full turn takes 120
    // frames, which is two seconds at 60 frames a second.
    e.y += 3.0f;
    transform().setEulerAngles(e);
}

} // namespace game
