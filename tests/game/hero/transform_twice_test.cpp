// The transformation in the gameplay scene as the game builds it, asked for with the player's key M.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "tests/support/Flying.h"

using namespace testing_support;

namespace {

struct Twice : HeroPlay {
    // Plays on to `t` seconds of game time after the first press.
    void until(double t)
    {
        while (runtime().time().time() < pressedAt + t - 1e-4) {
            confirmMessages();
            frame();
        }
    }
    void pressM()
    {
        runtime().input().press("M");
        frame();
    }
    bool robotForm() { return robot().activeSelf() && !heli().activeSelf() && shown("Canvas/RobotCanvas") && change().RobotActive; }
    bool shownFx(const char* name) { return object(name).activeSelf(); }
    double pressedAt = 0.0;
};

} // namespace

// M twice within the change: the second press starts the change back at once; each swap comes 2.6 s after
// its own press, and the hero ends as the robot, where it stood.
TEST(TransformTwice, MPressedAgainMidChangeEndsInRobotForm)
{
    Twice p;
    const glm::vec3 stood = p.robot().transform().position();
    p.pressedAt = p.runtime().time().time();
    p.pressM();
    EXPECT_FALSE(p.shown("Canvas/RobotCanvas"));
    EXPECT_FALSE(p.shown("Canvas/TransformButton")) << "the on-screen control is away during the change";
    p.until(1.0);
    p.pressM();
    EXPECT_TRUE(p.change().RobotActive) << "the second press is not ignored";
    EXPECT_TRUE(p.shown("Canvas/RobotCanvas"));
    EXPECT_FALSE(p.shown("Canvas/CarCanvas"));
    EXPECT_TRUE(p.shownFx("BallParticles"));
    EXPECT_LT(glm::distance(p.robot().transform().position(), stood), 1.0f) << "the robot stays where it stands";

    p.until(2.7);
    EXPECT_FALSE(p.robot().activeSelf()) << "the first change swaps the bodies in its time";
    EXPECT_TRUE(p.heli().activeSelf());
    p.until(3.7);
    EXPECT_TRUE(p.robotForm()) << "and the second one swaps them back in its";
    EXPECT_FALSE(p.shownFx("RobotParticles"));
    EXPECT_TRUE(p.shown("Canvas/TransformButton"));
    p.until(4.7);
    EXPECT_FALSE(p.shownFx("BallParticles"));
    EXPECT_TRUE(p.robotForm());
    EXPECT_EQ(p.change().GetRobot(), &p.robot());
    EXPECT_LT(flatDistance(p.robot().transform().position(), stood), 1.0f);

    // And the next change goes to the helicopter as usual.
    p.pressedAt = p.runtime().time().time();
    p.pressM();
    p.until(2.7);
    EXPECT_TRUE(p.heli().activeSelf());
    EXPECT_FALSE(p.robot().activeSelf());
    EXPECT_TRUE(p.shown("Canvas/CarCanvas"));
}
