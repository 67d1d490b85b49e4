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
#include "game/feedback/Debris.h"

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
        .field("vehicleLift", &AnimatorPlayerScript::vehicleLift)
        .method<&AnimatorPlayerScript::GetRobot>("GetRobot");
}

void AnimatorPlayerScript::Start() { adoptShownForm(false); }

AnimatorPlayerScript::Shown AnimatorPlayerScript::seen() const
{
    return {shown(robot), shown(ballParent), shown(RobotControls), shown(planeControls)};
}

void AnimatorPlayerScript::Update()
{
    if (pending_ > 0 && seen() != left_) {
        // Something else (the scene reset) rearranged the forms mid-change: its word stands.
        stopAllCoroutines();
        pending_ = 0;
        robotParticles->setActive(false);
        ballParticles->setActive(false);
        adoptShownForm(true);
    } else if (pending_ == 0) {
        adoptShownForm(false);
    }
    auto& in = runtime().input();
    // Not while the game is stopped: the change would hang half-done under a panel.
    if (runtime().time().timeScale() > 0.0f && (controls::pressed(runtime(), controls::Act::Transform) ||
                                                 in.getButtonDown(controls::button(controls::Act::Transform))))
        TransformFunction();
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

// A second call before the swap starts the change back at once; each change swaps the bodies 2.6 s after
// its own call, so the last one asked for is the form the hero ends in. The on-screen control is hidden
// meanwhile; the key is not.
void AnimatorPlayerScript::TransformFunction()
{
    getComponent<engine::AudioSource>()->play();
    transformButton->setActive(false);
    if (RobotActive) {
        fireManager->setActive(false);
        showEffect(*robotParticles, robot->transform().position());
        ++pending_;
        startCoroutine(hideRobot());
        RobotActive = false;
        showFormControls(false);
    } else {
        fireManager->setActive(true);
        // Back before the helicopter has even shown, the robot simply stays where it stands.
        if (shown(ballParent))
            robot->transform().setPosition(ball->transform().position());
        showEffect(*ballParticles, shown(ballParent) ? ball->transform().position() : robot->transform().position());
        ++pending_;
        startCoroutine(hideVehicle());
        RobotActive = true;
        showFormControls(true);
    }
    left_ = seen();
}

engine::Routine AnimatorPlayerScript::hideRobot()
{
    co_await engine::seconds(kSwapDelay);
    --pending_;
    // The robot turns into the helicopter where it stands, facing its way.
    const engine::Transform& from = robot->transform();
    glm::vec3 f = from.forward();
    const float yaw = std::atan2(f.x, f.z);
    ball->transform().setPosition(from.position() + glm::vec3(0, vehicleLift, 0));
    ball->transform().setRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
    if (auto* debris = DebrisField::of(runtime()))
        debris->burst(from.position() + glm::vec3(0, 3.5f, 0), 1.6f);
    robot->setActive(false);
    robotCam->setActive(false);
    ballParent->setActive(true);
    transformButton->setActive(true);
    left_ = seen();
    co_await engine::seconds(kEffectAfterSwap);
    robotParticles->setActive(false);
}

engine::Routine AnimatorPlayerScript::hideVehicle()
{
    co_await engine::seconds(kSwapDelay);
    --pending_;
    // The craft may have drifted while changing; the robot stands where it is now.
    robot->transform().setPosition(ball->transform().position());
    if (auto* debris = DebrisField::of(runtime()))
        debris->burst(ball->transform().position() + glm::vec3(0, 2.0f, 0), 1.6f);
    robotCam->setActive(true);
    robot->setActive(true);
    ballParent->setActive(false);
    transformButton->setActive(true);
    left_ = seen();
    co_await engine::seconds(kEffectAfterSwap);
    ballParticles->setActive(false);
}

} // namespace game
