// The robot-helicopter transformation in a small scene: staged swap, one change at a time, scene reset.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"
#include "game/hero/AnimatorPlayerScript.h"
#include "tests/support/Trace.h"

namespace {

constexpr float kFrame = 1.0f / 50.0f;

struct Forms {
    Forms()
    {
        auto& ground = rt.createObject("Ground");
        ground.transform().setPosition({0, -1, 0});
        ground.addComponent<engine::BoxCollider>(glm::vec3(400, 2, 400));

        robot = &rt.createObject("Player");
        robot->transform().setPosition({10, 0.05f, 5});
        robot->transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))); // facing +X
        robot->addComponent<engine::CapsuleCollider>(1.4f, 7.0f, 1, glm::vec3(0, 3.5f, 0));
        robot->addComponent<engine::Rigidbody>(5000.0f).setFreezeRotation(true);

        heli = &rt.createObject("PlayerCar");
        heli->transform().setPosition({-50, 30, -40});
        heli->addComponent<engine::BoxCollider>(glm::vec3(3, 3, 8), glm::vec3(0, 2, 0));
        heli->addComponent<engine::Rigidbody>(500.0f).setUseGravity(false);
        heli->setActive(false);

        robotControls = &rt.createObject("RobotCanvas");
        guns = &rt.createObject("GunControls", robotControls);
        planeControls = &rt.createObject("CarCanvas");
        planeControls->setActive(false);
        button = &rt.createObject("TransformButton");
        robotCam = &rt.createObject("RobotCamera");
        ballFx = &rt.createObject("BallParticles");
        ballFx->setActive(false);
        robotFx = &rt.createObject("RobotParticles");
        robotFx->setActive(false);

        auto& holder = rt.createObject("Transformation");
        sound = &holder.addComponent<engine::AudioSource>();
        script = &holder.addComponent<game::AnimatorPlayerScript>();
        script->robot = robot;
        script->ballParent = heli;
        script->ball = heli;
        script->planeControls = planeControls;
        script->RobotControls = robotControls;
        script->fireManager = guns;
        script->transformButton = button;
        script->robotCam = robotCam;
        script->ballParticles = ballFx;
        script->robotParticles = robotFx;
        frame();
    }
    void frame(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            rt.frame(kFrame);
    }
    // Runs until `t` seconds of game time after the last press.
    void until(float t)
    {
        while (rt.time().time() - pressedAt < t - 1e-4)
            frame();
    }
    void pressM()
    {
        rt.input().press("M");
        frame();
        pressedAt = rt.time().time();
    }
    bool robotForm() const
    {
        return robot->activeSelf() && robotCam->activeSelf() && !heli->activeSelf() && robotControls->activeSelf() &&
               guns->activeSelf() && !planeControls->activeSelf() && script->RobotActive;
    }
    bool vehicleForm() const
    {
        return !robot->activeSelf() && !robotCam->activeSelf() && heli->activeSelf() && !robotControls->activeSelf() &&
               planeControls->activeSelf() && !script->RobotActive;
    }

    engine::Runtime rt{testing_support::quietOptions()};
    engine::GameObject *robot, *heli, *robotControls, *guns, *planeControls, *button, *robotCam, *ballFx, *robotFx;
    engine::AudioSource* sound;
    game::AnimatorPlayerScript* script;
    double pressedAt = 0.0;
};

TEST(AnimatorPlayerScript, TakesTheShownRobotAsCurrentSoTheFirstChangeIsToTheHelicopter)
{
    Forms f;
    EXPECT_TRUE(f.robotForm());
    f.pressM();
    EXPECT_EQ(f.sound->playCount(), 1u);
    // Controls change at once; the bodies wait under the effect.
    EXPECT_FALSE(f.guns->activeSelf());
    EXPECT_FALSE(f.robotControls->activeSelf());
    EXPECT_TRUE(f.planeControls->activeSelf());
    EXPECT_TRUE(f.robotFx->activeSelf());
    EXPECT_FALSE(f.button->activeSelf());
    EXPECT_TRUE(f.robot->activeSelf());
    EXPECT_FALSE(f.heli->activeSelf());

    f.until(2.5f);
    EXPECT_TRUE(f.robot->activeSelf());
    EXPECT_FALSE(f.heli->activeSelf());
    f.until(2.7f);
    EXPECT_TRUE(f.vehicleForm());
    EXPECT_TRUE(f.button->activeSelf());
    EXPECT_TRUE(f.robotFx->activeSelf());
    // The helicopter appears where the robot stood, facing its way, not where it was last left.
    glm::vec3 p = f.heli->transform().position();
    EXPECT_NEAR(p.x, 10.0f, 0.1f);
    EXPECT_NEAR(p.z, 5.0f, 0.1f);
    EXPECT_NEAR(p.y, f.robot->transform().position().y + f.script->vehicleLift, 0.1f);
    EXPECT_GT(f.heli->transform().forward().x, 0.99f);
    f.until(3.5f);
    EXPECT_TRUE(f.robotFx->activeSelf());
    f.until(3.7f);
    EXPECT_FALSE(f.robotFx->activeSelf());
}

TEST(AnimatorPlayerScript, BackToTheRobotAtTheHelicoptersPlace)
{
    Forms f;
    f.pressM();
    f.until(3.7f);
    f.heli->transform().setPosition({80, 25, -60}); // flown somewhere
    f.frame();

    f.pressM();
    EXPECT_TRUE(f.guns->activeSelf());
    EXPECT_TRUE(f.robotControls->activeSelf());
    EXPECT_FALSE(f.planeControls->activeSelf());
    EXPECT_TRUE(f.ballFx->activeSelf());
    EXPECT_FALSE(f.robot->activeSelf());
    EXPECT_TRUE(f.heli->activeSelf());
    f.until(2.5f);
    EXPECT_TRUE(f.heli->activeSelf());
    f.until(2.7f);
    EXPECT_TRUE(f.robotForm());
    EXPECT_TRUE(f.button->activeSelf());
    glm::vec3 p = f.robot->transform().position();
    EXPECT_NEAR(p.x, 80.0f, 0.1f);
    EXPECT_NEAR(p.z, -60.0f, 0.1f);
    EXPECT_LT(p.y, 25.0f); // dropped from the helicopter's height
    f.until(3.7f);
    EXPECT_FALSE(f.ballFx->activeSelf());
}

// Asking again before the swap starts the change back at once, by key or by the named button; each change
// swaps the bodies in its own time, and the last one asked for is the form the hero ends in.
TEST(AnimatorPlayerScript, AskedAgainBeforeTheSwapItGoesBack)
{
    for (bool byButton : {false, true}) {
        SCOPED_TRACE(byButton ? "Transform button" : "key M");
        Forms f;
        const glm::vec3 stood = f.robot->transform().position();
        f.pressM();
        f.until(1.0f);
        if (byButton)
            f.rt.input().pressButton("Transform");
        else
            f.rt.input().press("M");
        f.frame();
        EXPECT_EQ(f.sound->playCount(), 2u);
        EXPECT_TRUE(f.guns->activeSelf());
        EXPECT_TRUE(f.robotControls->activeSelf());
        EXPECT_FALSE(f.planeControls->activeSelf());
        EXPECT_TRUE(f.script->RobotActive);
        EXPECT_NEAR(glm::distance(f.robot->transform().position(), stood), 0.0f, 0.2f) << "not pulled to the helicopter";
        f.until(2.7f);
        EXPECT_FALSE(f.robot->activeSelf());
        EXPECT_TRUE(f.heli->activeSelf());
        f.until(3.7f);
        EXPECT_TRUE(f.robotForm());
        EXPECT_FALSE(f.robotFx->activeSelf());
        EXPECT_TRUE(f.ballFx->activeSelf());
        f.until(4.7f);
        EXPECT_FALSE(f.ballFx->activeSelf());
        EXPECT_FALSE(f.script->changing());
        EXPECT_EQ(f.script->GetRobot(), f.robot);
    }
}

TEST(AnimatorPlayerScript, FollowsAResetThatBringsTheRobotBack)
{
    Forms f;
    f.pressM();
    f.until(3.7f);
    ASSERT_TRUE(f.vehicleForm());
    // What the scene reset does: robot controls and robot body back, helicopter gone.
    f.planeControls->setActive(false);
    f.robotControls->setActive(true);
    f.heli->setActive(false);
    f.robot->setActive(true);
    f.frame();
    EXPECT_TRUE(f.robotForm());

    // The next change goes to the helicopter without pulling the robot anywhere.
    glm::vec3 before = f.robot->transform().position();
    f.pressM();
    EXPECT_NEAR(glm::distance(f.robot->transform().position(), before), 0.0f, 0.1f);
    EXPECT_TRUE(f.planeControls->activeSelf());
}

// The scene reset can come mid-change (a bar runs empty, time stops, the player resets): the hero stays
// the robot at the reset's place and the late swap does not undo it.
TEST(AnimatorPlayerScript, AResetMidChangeWins)
{
    for (bool fromVehicle : {false, true}) {
        SCOPED_TRACE(fromVehicle ? "changing to the robot" : "changing to the helicopter");
        Forms f;
        if (fromVehicle) {
            f.pressM();
            f.until(3.7f);
            ASSERT_TRUE(f.vehicleForm());
        }
        f.pressM();
        f.until(1.0f);
        f.rt.time().setTimeScale(0.0f);
        f.frame(10);
        f.planeControls->setActive(false);
        f.robotControls->setActive(true);
        f.heli->setActive(false);
        f.robot->setActive(true);
        f.robot->transform().setPosition({-30, 0.05f, -30});
        f.frame();
        f.rt.time().setTimeScale(1.0f);
        f.frame(300);
        EXPECT_TRUE(f.robotForm());
        EXPECT_FALSE(f.script->changing());
        EXPECT_TRUE(f.button->activeSelf());
        EXPECT_FALSE(f.robotFx->activeSelf());
        EXPECT_FALSE(f.ballFx->activeSelf());
        EXPECT_NEAR(f.robot->transform().position().x, -30.0f, 0.1f);
        EXPECT_NEAR(f.robot->transform().position().z, -30.0f, 0.1f);
        // And the next change works as usual.
        f.pressM();
        f.until(2.7f);
        EXPECT_TRUE(f.vehicleForm());
    }
}

// Shot down, the helicopter is destroyed; the hero is neither form and nothing is reported each frame.
TEST(AnimatorPlayerScript, QuietAfterTheHelicopterIsGone)
{
    Forms f;
    f.pressM();
    f.until(3.7f);
    f.rt.destroy(*f.heli);
    f.frame(50);
    size_t before = f.rt.log().lines().size();
    f.frame(50);
    EXPECT_EQ(f.rt.log().lines().size(), before);
    EXPECT_FALSE(f.robot->activeSelf());
    EXPECT_FALSE(f.script->RobotActive);
}

TEST(AnimatorPlayerScript, KeyDoesNothingWhileTheGameIsStopped)
{
    Forms f;
    f.rt.time().setTimeScale(0.0f);
    f.pressM();
    EXPECT_EQ(f.sound->playCount(), 0u);
    EXPECT_TRUE(f.robotForm());
    // Called by name (a bound control), it still changes; the swap waits for time to run.
    f.script->TransformFunction();
    f.frame(200);
    EXPECT_TRUE(f.robot->activeSelf());
    EXPECT_TRUE(f.planeControls->activeSelf());
    f.rt.time().setTimeScale(1.0f);
    f.pressedAt = f.rt.time().time();
    f.until(2.7f);
    EXPECT_TRUE(f.vehicleForm());
}

} // namespace
