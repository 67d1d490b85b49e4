// Police officers in the gameplay scene as the game builds it, the hero flown with the player's keys: those
// placed in the level and those a police car brings follow one rule.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "content/gameplay/Population.h"
#include "game/core/Tags.h"
#include "tests/support/Flying.h"

using namespace testing_support;

// The hero takes off at level 1's start, flies over the block to the street where one of the level's officers
// stands and comes down low there. An officer placed in the level, and the officers of a police car that
// arrives then, all run to the helicopter and hit it.
TEST(Officers, PlacedOrBroughtByACarTheyChaseAndHitTheFormTheHeroShows)
{
    for (const std::string from : {"placed in the level", "from a police car"}) {
        SCOPED_TRACE(from);
        HeroPlay p;
        p.frame();
        engine::GameObject* placed = nullptr;
        for (auto* o : p.runtime().findAllWithTag(game::tags::PoliceMan))
            if (!placed || o->transform().position().x > placed->transform().position().x)
                placed = o;
        ASSERT_NE(placed, nullptr);
        const glm::vec3 officer = placed->transform().position();
        // Down on the officer's street, between it and the start.
        const glm::vec3 goal(officer.x - 25.0f, 0.0f, std::round(officer.z / 40.0f) * 40.0f);

        ASSERT_TRUE(takeOff(p));
        flyOver(p, goal);
        comeDown(p);
        ASSERT_LT(flatDistance(p.heli().transform().position(), goal), 12.0f);

        if (from == "from a police car")
            p.runtime().instantiate(*content::policeCarTemplate(p.runtime()), goal + glm::vec3(35.0f, 0.0f, 0.0f));
        const size_t before = p.logCount("PlayerHitted");
        playFor(p, 10.0f);
        EXPECT_GT(p.logCount("PlayerHitted"), before + 30) << "officers' shots strike the helicopter";
    }
}
