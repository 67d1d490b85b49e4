// The edge of the city in the gameplay scene as the game builds it: walls hold walkers, a boundary and a
// ceiling hold the helicopter, and what still falls below the streets is put back on one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "content/art/Effects.h"
#include "content/city/City.h"
#include "kits/flight/HeliFlight.h"
#include "tests/support/Flying.h"

using namespace testing_support;

namespace {

// Not past the wall (a body pressed into it at a run may sink into its face for a moment).
bool insideTheCity(glm::vec3 p)
{
    const float edge = content::city::kWallInner + content::city::kWallThickness;
    return std::fabs(p.x) <= edge && std::fabs(p.z) <= edge;
}

size_t linesStarting(HeroPlay& p, const std::string& prefix)
{
    size_t n = 0;
    for (const auto& l : p.runtime().log().lines())
        n += l.text.rfind(prefix, 0) == 0;
    return n;
}

} // namespace

// Straight ahead for half a minute, on foot or flying, or climbing as high as it goes.
TEST(CityEdge, WalkersAndTheHelicopterStayInTheCity)
{
    struct Case {
        const char* name;
        bool flying;
        const char* key;
        const char* held; // another key held the while, or null
    } cases[] = {{"walking ahead", false, "W", nullptr},
                 {"sprinting ahead", false, "W", "LeftShift"},
                 {"flying ahead", true, "W", nullptr},
                 {"climbing", true, "E", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeroPlay p;
        if (c.flying) {
            ASSERT_TRUE(takeOff(p));
            // Over the gunners' reach first: shot down on the way, it would never meet the boundary.
            holdUntil(p, "E", 6.0f, [&] { return p.heli().transform().position().y > 40.0f; });
        }
        engine::Ref<engine::GameObject> held(c.flying ? &p.heli() : &p.robot());
        engine::GameObject& hero = *held;
        if (c.held)
            p.runtime().input().setKey(c.held, true);
        float lowest = hero.transform().position().y, highest = lowest, farthest = 0.0f;
        bool left = false;
        holdUntil(p, c.key, 30.0f, [&] {
            if (!held.valid() || !hero.activeInHierarchy())
                return true;
            const glm::vec3 at = hero.transform().position();
            lowest = std::min(lowest, at.y);
            highest = std::max(highest, at.y);
            left = left || !insideTheCity(at);
            farthest = std::max({farthest, std::fabs(at.x), std::fabs(at.z)});
            return false;
        });
        ASSERT_TRUE(held.valid() && hero.activeInHierarchy()) << "the hero's form was lost on the way";
        EXPECT_FALSE(left) << "still in the city at " << hero.transform().position().x << ", "
                           << hero.transform().position().z;
        EXPECT_GT(lowest, -1.0f) << "never below the streets";
        if (c.key != std::string("E")) {
            EXPECT_GT(farthest, content::city::kWallInner - 10.0f) << "it met the edge";
        }
        if (c.flying) {
            EXPECT_LE(highest, hero.getComponent<kits::HeliFlight>()->ceiling + 1.0f);
        }
        EXPECT_TRUE(hero.activeInHierarchy());
    }
}

// A wreck an explosion throws past the edge falls; it is put back on a street, and the log says so.
TEST(CityEdge, WhatFallsBelowTheStreetsIsPutBackOnOne)
{
    HeroPlay p;
    const float beyond = content::city::kExtent + content::city::kPitch; // past the ground's end
    engine::Ref<engine::GameObject> wreck(
        &p.runtime().instantiate(*content::art::wreckTemplate(p.runtime()), glm::vec3(beyond, 2.0f, 13.0f)));
    float lowest = 2.0f;
    playUntil(p, 4.0f, [&] {
        lowest = std::min(lowest, wreck->transform().position().y);
        return false;
    });
    ASSERT_TRUE(wreck.valid());
    EXPECT_LT(lowest, -1.0f) << "it did fall";
    const glm::vec3 at = wreck->transform().position();
    EXPECT_TRUE(content::city::onStreet(at)) << at.x << ", " << at.z;
    EXPECT_GT(at.y, -0.5f);
    EXPECT_LT(at.y, 3.0f);
    EXPECT_EQ(linesStarting(p, "Wreck fell below the streets"), 1u);
}
