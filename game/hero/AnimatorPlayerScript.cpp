// The robot-helicopter transformation: a staged change with the effect covering the swap of bodies.
#include "game/hero/AnimatorPlayerScript.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/messages/Fields.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Runtime.h"
#include "game/core/Controls.h"

namespace game {

namespace {
// The per-frame checks read gone objects (a shot-down helicopter) as hidden rather than failing each frame.
bool shown(const engine::Ref<engine::GameObject>& o)
{
    const engine::GameObject* p = o.tryGet();
    return p && p->activeSelf();
}
} // namespace

void AnimatorPlayerScript::reflect(engine::ClassInfo& info)
{
    info.method<&AnimatorPlayerScript::TransformFunction>("TransformFunction")
        .field("robot", &AnimatorPlayerScript::robot)
        .field("ballParent", &AnimatorPlayerScript::ballParent)
        .field("ball", &AnimatorPlayerScript::ball)
        .field("planeControls", &AnimatorPlayerScript::planeControls)
        .field("RobotControls", &AnimatorPlayerScript::RobotControls)
        .field("RobotActive", &AnimatorPlayerScript::RobotActive)
        .field("fireManager", &AnimatorPlayerScript::fireManager)
        .field("transformButton", &AnimatorPlayerScript::transformButton)
        .field("robotCam", &AnimatorPlayerScript::robotCam)
        .field("ballParticles", &AnimatorPlayerScript::ballParticles)
        .field("robotParticles", &AnimatorPlayerScript::robotParticles)
        .field("vehicleLift", &AnimatorPlayerScript::vehicleLift);
}

void AnimatorPlayerScript::Start() { adoptShownForm(false); }

void AnimatorPlayerScript::Update()
{
    if (changing_ && !asChangeLeftIt()) {
        // Something else (the scene reset) rearranged the forms mid-change: its word stands.
        stopAllCoroutines();
        changing_ = false;
        robotParticles->setActive(false);
        ballParticles->setActive(false);
        adoptShownForm(true);
    } else if (!changing_) {
        adoptShownForm(false);
    }
    auto& in = runtime().input();
    // Not while the game is stopped: the change would hang half-done under a panel.
    if (runtime().time().timeScale() > 0.0f && (controls::pressed(runtime(), controls::Act::Transform) ||
                                                 in.getButtonDown(controls::button(controls::Act::Transform))))
        TransformFunction();
}

// Before the swap the old body is still shown and the new form's controls already are.
bool AnimatorPlayerScript::asChangeLeftIt() const
{
    const bool toRobot = RobotActive;
    return shown(robot) != toRobot && shown(ballParent) == toRobot && shown(RobotControls) == toRobot &&
           shown(planeControls) != toRobot;
}

void AnimatorPlayerScript::adoptShownForm(bool always)
{
    const bool robotShown = shown(robot);
    const bool vehicleShown = shown(ballParent);
    if (robotShown == vehicleShown || (!always && robotShown == RobotActive))
        return;
    RobotActive = robotShown;
    robotCam->setActive(robotShown);
    fireManager->setActive(robotShown);
    showFormControls(robotShown);
    transformButton->setActive(true);
}

void AnimatorPlayerScript::showFormControls(bool robotForm)
{
    RobotControls->setActive(robotForm);
    planeControls->setActive(!robotForm);
}

// The effect plays where the changing body is, from its start each time it is shown.
void AnimatorPlayerScript::showEffect(engine::GameObject& effect, glm::vec3 at)
{
    effect.transform().setPosition(at);
    effect.setActive(true);
    for (auto* ps : effect.getComponentsInChildren<engine::ParticleSystem>()) {
        ps->clear();
        ps->play();
    }
}

void AnimatorPlayerScript::TransformFunction()
{
    // One change at a time, whichever way it is asked for: the hidden control already stops a second
    // one, and the key must not start a change back before the bodies have swapped.
    if (changing_)
        return;
    getComponent<engine::AudioSource>()->play();
    transformButton->setActive(false);
    if (RobotActive) {
        fireManager->setActive(false);
        showEffect(*robotParticles, robot->transform().position());
        changing_ = true;
        startCoroutine(hideRobot());
        RobotActive = false;
        RobotControls->setActive(false);
        planeControls->setActive(true);
    } else {
        fireManager->setActive(true);
        robot->transform().setPosition(ball->transform().position());
        showEffect(*ballParticles, ball->transform().position());
        changing_ = true;
        startCoroutine(hideVehicle());
        RobotActive = true;
        RobotControls->setActive(true);
        planeControls->setActive(false);
    }
}

engine::Routine AnimatorPlayerScript::hideRobot()
{
    co_await engine::seconds(kSwapDelay);
    changing_ = false;
    // The robot turns into the helicopter where it stands, facing its way.
    const engine::Transform& from = robot->transform();
    glm::vec3 f = from.forward();
    const float yaw = std::atan2(f.x, f.z);
    ball->transform().setPosition(from.position() + glm::vec3(0, vehicleLift, 0));
    ball->transform().setRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
    robot->setActive(false);
    robotCam->setActive(false);
    ballParent->setActive(true);
    transformButton->setActive(true);
    showFormControls(false);
    co_await engine::seconds(kEffectAfterSwap);
    robotParticles->setActive(false);
}

engine::Routine AnimatorPlayerScript::hideVehicle()
{
    co_await engine::seconds(kSwapDelay);
    changing_ = false;
    // The craft may have drifted while changing; the robot stands where it is now.
    robot->transform().setPosition(ball->transform().position());
    robotCam->setActive(true);
    robot->setActive(true);
    ballParent->setActive(false);
    transformButton->setActive(true);
    showFormControls(true);
    co_await engine::seconds(kEffectAfterSwap);
    ballParticles->setActive(false);
}

} // namespace game
