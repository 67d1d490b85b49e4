// The hero walks in the same frame as the key that moves it, in the game as it is built.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "tests/support/GameFixture.h"

#include "engine/input/Input.h"

using testing_support::GameFixture;

TEST(WalkInput, AKeyHeldBeforeAFrameMovesTheHeroInThatFrame)
{
    GameFixture f;
    f.playLevel(1);
    f.click("ObjectiveOK");
    f.frame(30); // settle on the ground
    engine::GameObject& hero = f.object("Player");
    const glm::vec3 before = hero.transform().position();
    constexpr float kOneStep = 0.02f; // a frame that holds exactly one physics step
    f.runtime().frame(kOneStep);
    f.runtime().input().setKey("W", true);
    f.runtime().frame(kOneStep);
    glm::vec3 moved = hero.transform().position() - before;
    moved.y = 0.0f;
    EXPECT_NEAR(glm::length(moved), 25.0f * kOneStep, 0.1f);

    f.runtime().input().setKey("W", false);
    const glm::vec3 stopped = hero.transform().position();
    f.runtime().frame(kOneStep);
    glm::vec3 drift = hero.transform().position() - stopped;
    drift.y = 0.0f;
    EXPECT_LT(glm::length(drift), 0.05f); // and stops as soon as it is let go
}
