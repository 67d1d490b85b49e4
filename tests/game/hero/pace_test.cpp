// How fast the player's inputs carry the hero: the walk and the sprint on foot, the climb and the sink in the air.
#include <cmath>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/input/Input.h"
#include "game/hero/MoveBehaviour.h"
#include "tests/support/Flying.h"
#include "tests/support/HeroControls.h"

namespace {

using testing_support::GameFixture;
using testing_support::HeroPlay;

// Frames with the game's messages read and confirmed as they come up, as a player would.
void play(GameFixture& g, int frames)
{
    for (int i = 0; i < frames; ++i) {
        g.confirmMessages();
        g.frame();
    }
}

TEST(Pace, SprintingWalksFasterByTheSprintFactorFromEveryInput)
{
    const struct {
        const char* how;
        const char* key;     // held with W, or none
        const char* control; // touched and held with W, or none
        float pace;          // times the walk
    } cases[] = {{"walk", nullptr, nullptr, 1.0f},
                 {"LeftShift", "LeftShift", nullptr, game::MoveBehaviour::kSprintFactor},
                 {"M", "M", nullptr, game::MoveBehaviour::kSprintFactor},
                 {"pad", "PadLeftStick", nullptr, game::MoveBehaviour::kSprintFactor},
                 {"冲", nullptr, "SprintButton", game::MoveBehaviour::kSprintFactor}};
    for (const auto& c : cases) {
        HeroPlay p;
        auto& in = p.runtime().input();
        if (c.key)
            in.setKey(c.key, true);
        if (c.control)
            p.touchAt(c.control);
        in.setKey("W", true);
        p.frame(10); // up to pace
        const glm::vec3 from = p.robot().transform().position();
        p.frame(60);
        const glm::vec3 to = p.robot().transform().position();
        const float speed = glm::length(glm::vec2(to.x - from.x, to.z - from.z));
        EXPECT_NEAR(speed, game::MoveBehaviour::kWalkSpeed * c.pace, 0.5f) << c.how;
        EXPECT_EQ(p.animator().getBool("SprintAnim"), c.pace > 1.0f) << c.how;
    }
}

// On every level: from a hover, a second of climb and, straight after it, a second of sink go as far as each
// other, and a let-go holds the height.
TEST(Pace, TheHelicopterClimbsAndSinksAlikeOnEveryLevel)
{
    for (int level = 1; level <= 10; ++level) {
        GameFixture g;
        g.playLevel(level);
        g.click("ObjectiveOK");
        play(g, 30);
        g.runtime().input().press("M");
        for (int i = 0; i < 400 && !g.object("PlayerCar").activeInHierarchy(); ++i)
            play(g, 1);
        ASSERT_TRUE(g.object("PlayerCar").activeInHierarchy()) << "level " << level;
        auto height = [&] { return g.object("PlayerCar").transform().position().y; };
        auto hold = [&](const char* key, float seconds) {
            const float before = height();
            g.runtime().input().setKey(key, true);
            play(g, static_cast<int>(seconds * 60.0f));
            g.runtime().input().setKey(key, false);
            return height() - before;
        };
        hold("E", 2.0f); // well clear of the street
        play(g, 120);
        const float climb = hold("E", 1.0f);
        const float sink = -hold("Q", 1.0f);
        const float climbBack = hold("Space", 1.0f);
        const float before = height();
        play(g, 60);
        const float drift = std::fabs(height() - before);
        EXPECT_GT(climb, 8.0f) << "level " << level;
        EXPECT_GT(sink, 0.85f * climb) << "level " << level << ": the sink answers as the climb did";
        EXPECT_GT(climbBack, 0.85f * sink) << "level " << level << ": and the climb after a sink";
        EXPECT_LT(drift, 0.2f * climb) << "level " << level << ": let go, it holds its height";
    }
}

} // namespace
