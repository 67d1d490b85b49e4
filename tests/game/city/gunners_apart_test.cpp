// Level 1's gunners under a helicopter that hovers out of their reach, in the gameplay scene as the game
// builds it, flown with the player's keys.
#include <gtest/gtest.h>

#include <vector>

#include "game/city/EnemyCombatants.h"
#include "game/core/Tags.h"
#include "tests/support/Flying.h"

using namespace testing_support;

// They walk in below it and gather there, each on its own spot, not stacked on the one point beneath it.
TEST(Gunners, UnderAHoveringHelicopterTheyGatherAndKeepApart)
{
    HeroPlay p;
    std::vector<engine::Ref<engine::GameObject>> gunners;
    for (auto* e : p.runtime().findAllWithTag(game::tags::Enemy))
        if (e->getComponent<game::EnemyFiringScript>())
            gunners.emplace_back(e);
    ASSERT_EQ(gunners.size(), 2u);
    const glm::vec3 between = (gunners[0]->transform().position() + gunners[1]->transform().position()) * 0.5f;
    const float apartAtFirst = flatDistance(gunners[0]->transform().position(), gunners[1]->transform().position());

    ASSERT_TRUE(takeOff(p));
    flyOver(p, between + glm::vec3(0, 0, -12.0f), 40.0f);
    playFor(p, 8.0f);
    const glm::vec3 below = p.heli().transform().position();
    for (auto& g : gunners) {
        ASSERT_TRUE(g.valid());
        EXPECT_LT(flatDistance(g->transform().position(), below), apartAtFirst) << "they came in below it";
    }
    EXPECT_GT(flatDistance(gunners[0]->transform().position(), gunners[1]->transform().position()), 2.5f)
        << "side by side, not in one another";
}
