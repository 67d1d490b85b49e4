// Helicopter rig: body and flight on the craft, a camera for each form, climb controls, the transformation.
#include "content/hero/HeliRig.h"

#include <string>

#include "content/Assets.h"
#include "content/city/City.h"
#include "content/ui/UiBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/VirtualControls.h"
#include "game/core/Controls.h"
#include "game/hero/AnimatorPlayerScript.h"
#include "game/hero/CameraOrbit.h"
#include "kits/flight/FlightSteering.h"
#include "kits/flight/HeliCamera.h"
#include "kits/flight/HeliFlight.h"
#include "kits/thirdperson/FollowCamera.h"
#include "kits/thirdperson/ThirdPersonBase.h"

namespace content::hero {

namespace {

using engine::GameObject;

// A burst of sparks around the changing body, from its feet up past its head.
GameObject& transformEffect(engine::Runtime& rt, const char* name, glm::vec4 color)
{
    GameObject& fx = rt.createObject(name);
    auto& ps = fx.addComponent<engine::ParticleSystem>();
    ps.loop = true;
    ps.playOnAwake = false;
    ps.duration = 3.6f;
    ps.startLifetime = 1.1f;
    ps.startSpeed = 7.0f;
    ps.startSize = 2.2f;
    ps.endSize = 0.3f;
    ps.startColor = color;
    ps.emissionRate = 90.0f;
    ps.coneAngle = 180.0f;
    ps.maxParticles = 400;
    fx.setActive(false);
    return fx;
}

// Both on-foot and flying cameras draw over the main camera, which keeps following the robot and
// holding the music, so a form without its camera still shows the robot.
engine::Camera& lensLike(GameObject& object, GameObject& mainCamera)
{
    auto& lens = object.addComponent<engine::Camera>();
    if (auto main = mainCamera.getComponent<engine::Camera>()) {
        lens.fieldOfView = main->fieldOfView;
        lens.nearClipPlane = main->nearClipPlane;
        lens.farClipPlane = main->farClipPlane;
        lens.backgroundColor = main->backgroundColor;
        lens.depth = main->depth + 1.0f;
    } else {
        lens.depth = 1.0f;
    }
    return lens;
}

void holdButton(engine::Runtime& rt, GameObject& parent, const game::controls::Binding& action, glm::vec2 offset)
{
    GameObject& b = rt.createObject(std::string(action.controls.front()), &parent);
    auto& r = b.addComponent<engine::UiRect>();
    r.place({1, 0}, {1, 0}, offset, {104, 104});
    r.color = {0.2f, 0.45f, 0.9f, 0.75f};
    b.addComponent<engine::Image>();
    b.addComponent<engine::VirtualButton>(std::string(action.button));
    ui::text(rt, "Label", b, ui::stretch(), std::string(action.label), 26.0f); // "Up", "Down", "Fire" inside
}

} // namespace

GameObject* rigHelicopter(engine::Runtime& rt, GameObject& robot, GameObject& heli, GameObject& camera,
                          GameObject* gunControls)
{
    GameObject* canvas = rt.findPath("Canvas");
    GameObject* robotCanvas = rt.findPath("Canvas/RobotCanvas");
    GameObject* carCanvas = rt.findPath("Canvas/CarCanvas");
    GameObject* transformButton = rt.findPath("Canvas/RobotCanvas/TransformButton");
    if (!transformButton)
        transformButton = rt.findPath("Canvas/TransformButton");
    if (!canvas || !robotCanvas || !carCanvas || !transformButton) {
        rt.log().error("rigHelicopter: the HUD (Canvas/RobotCanvas/TransformButton, Canvas/CarCanvas) is missing");
        return nullptr;
    }

    // The craft's body: one box round fuselage and tail; the blades hit nothing.
    if (!heli.getComponent<engine::Rigidbody>()) {
        heli.addComponent<engine::BoxCollider>(glm::vec3(2.6f, 3.4f, 10.0f), glm::vec3(0, 2.0f, -1.6f));
        heli.addComponent<engine::Rigidbody>(800.0f);
    }
    // Whatever looks for the hero by tag (gunners, chasers, pedestrians, pickups) finds the shown form.
    heli.setTag(robot.tag());
    heli.addComponent<kits::FlightSteering>();
    auto& flight = heli.addComponent<kits::HeliFlight>();
    flight.rotor = heli.findChild("Rotor");
    // Over the city only: the boundary keeps it a few metres inside the wall.
    const float edge = city::kWallInner - 6.0f;
    flight.boundsMin = {-edge, 0.0f, -edge};
    flight.boundsMax = {edge, 0.0f, edge};

    GameObject& heliCam = rt.createObject("HeliCamera");
    lensLike(heliCam, camera);
    heliCam.addComponent<kits::HeliCamera>().target = &heli;

    GameObject& robotCam = rt.createObject("RobotCamera");
    lensLike(robotCam, camera);
    auto& follow = robotCam.addComponent<kits::FollowCamera>();
    if (auto main = camera.getComponent<kits::FollowCamera>()) {
        follow.distance = main->distance;
        follow.height = main->height;
        follow.lookHeight = main->lookHeight;
        follow.centreHeight = main->centreHeight;
        follow.wallMargin = main->wallMargin;
        follow.smoothing = main->smoothing;
    }
    follow.target = &robot;
    // This is the view drawn on foot: the player's turns swing it, and the walk goes by it.
    robotCam.addComponent<game::CameraOrbit>();
    if (auto base = robot.getComponent<kits::ThirdPersonBase>(); base && base->camera.tryGet() == &camera)
        base->camera = &robotCam;

    // Flying controls: the same stick, and climb and sink held like keys.
    GameObject& stick = rt.createObject("Joystick", carCanvas);
    stick.addComponent<engine::UiRect>().place({0, 0}, {0, 0}, {170, 170}, {220, 220});
    stick.addComponent<engine::VirtualJoystick>();
    holdButton(rt, *carCanvas, game::controls::of(game::controls::Act::Climb), {-110, 240});
    holdButton(rt, *carCanvas, game::controls::of(game::controls::Act::Sink), {-110, 110});
    game::controls::bindKeys(rt);

    // The transform control serves both forms, so it moves out of the robot's controls.
    transformButton->setParent(canvas, false);

    if (!gunControls) {
        gunControls = &rt.createObject("GunControls", robotCanvas);
        gunControls->addComponent<engine::UiRect>().place({0, 0}, {1, 1}, {0, 0}, {0, 0});
    }

    GameObject& holder = rt.createObject("Transformation");
    auto& sound = holder.addComponent<engine::AudioSource>();
    sound.clip = assets(rt).get<engine::AudioClip>("HeliRig.transformSound", [] {
        return engine::ClipSynth::sweep("TransformSound", 160.0f, 900.0f, 2.4f, 0.45f, engine::ClipSynth::Wave::Saw);
    });
    auto& change = holder.addComponent<game::AnimatorPlayerScript>();
    change.robot = &robot;
    change.ballParent = &heli;
    change.ball = &heli;
    change.planeControls = carCanvas;
    change.RobotControls = robotCanvas;
    change.fireManager = gunControls;
    change.transformButton = transformButton;
    change.robotCam = &robotCam;
    change.ballParticles = &transformEffect(rt, "BallParticles", {0.45f, 0.75f, 1.0f, 0.9f});
    change.robotParticles = &transformEffect(rt, "RobotParticles", {1.0f, 0.7f, 0.25f, 0.9f});
    return &holder;
}

} // namespace content::hero
