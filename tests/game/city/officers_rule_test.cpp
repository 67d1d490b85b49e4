// Police officers in the gameplay scene as the game builds it, the hero flown with the player's keys: those
// placed in the level and those a police car brings follow one rule.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "content/gameplay/Population.h"
#include "engine/input/Input.h"
#include "game/core/Tags.h"
#include "kits/flight/HeliFlight.h"
#include "tests/support/HeroControls.h"

namespace {

using testing_support::HeroPlay;

template <class Done>
bool playUntil(HeroPlay& p, float seconds, Done done)
{
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
        if (done())
            return true;
        p.confirmMessages();
        p.frame();
    }
    return done();
}

// Holds a key until `done`, then lets go of it.
template <class Done>
void holdUntil(HeroPlay& p, const char* key, float seconds, Done done)
{
    p.runtime().input().setKey(key, true);
    playUntil(p, seconds, done);
    p.runtime().input().setKey(key, false);
}

float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

} // namespace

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

        p.runtime().input().press("M");
        ASSERT_TRUE(playUntil(p, 5.0f, [&] { return p.heli().activeInHierarchy(); }));
        holdUntil(p, "E", 5.0f, [&] { return p.heli().transform().position().y > 32.0f; });
        const glm::vec3 aloft = p.heli().transform().position();
        const float heading = glm::degrees(std::atan2(goal.x - aloft.x, goal.z - aloft.z));
        auto& flight = *p.heli().getComponent<kits::HeliFlight>();
        holdUntil(p, heading > 0 ? "D" : "A", 5.0f, [&] { return std::fabs(flight.heading() - heading) < 4.0f; });
        holdUntil(p, "W", 8.0f, [&] { return flatDistance(p.heli().transform().position(), goal) < 14.0f; });
        playUntil(p, 3.0f, [] { return false; }); // coasting to a hover
        holdUntil(p, "Q", 8.0f, [&] { return p.heli().transform().position().y < 3.0f; });
        ASSERT_LT(flatDistance(p.heli().transform().position(), goal), 12.0f);

        if (from == "from a police car")
            p.runtime().instantiate(*content::policeCarTemplate(), goal + glm::vec3(35.0f, 0.0f, 0.0f));
        const size_t before = p.logCount("PlayerHitted");
        playUntil(p, 10.0f, [] { return false; });
        EXPECT_GT(p.logCount("PlayerHitted"), before + 30) << "officers' shots strike the helicopter";
    }
}
