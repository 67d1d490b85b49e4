// Flying the helicopter in the gameplay scene with the player's keys: climb, turn, fly ahead, sink.
#pragma once

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/input/Input.h"
#include "kits/flight/HeliFlight.h"
#include "tests/support/HeroControls.h"

namespace testing_support {

// Plays on, reading and confirming any message that stops the game, until `done` or the time runs out.
template <class Done>
bool playUntil(GameFixture& p, float seconds, Done done)
{
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
        if (done())
            return true;
        p.confirmMessages();
        p.frame();
    }
    return done();
}

inline void playFor(GameFixture& p, float seconds)
{
    playUntil(p, seconds, [] { return false; });
}

// Holds a key until `done`, then lets go of it.
template <class Done>
void holdUntil(HeroPlay& p, const char* key, float seconds, Done done)
{
    p.runtime().input().setKey(key, true);
    playUntil(p, seconds, done);
    p.runtime().input().setKey(key, false);
}

inline float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// M, and the change's 2.6 seconds.
inline bool takeOff(HeroPlay& p)
{
    p.runtime().input().press("M");
    return playUntil(p, 5.0f, [&] { return p.heli().activeInHierarchy(); });
}

// Climbs over the roofs, turns toward `goal`, flies there and coasts to a hover above it.
inline void flyOver(HeroPlay& p, glm::vec3 goal, float height = 32.0f)
{
    holdUntil(p, "E", 6.0f, [&] { return p.heli().transform().position().y > height; });
    const glm::vec3 aloft = p.heli().transform().position();
    const float heading = glm::degrees(std::atan2(goal.x - aloft.x, goal.z - aloft.z));
    auto& flight = *p.heli().getComponent<kits::HeliFlight>();
    auto off = [&] { return std::remainder(heading - flight.heading(), 360.0f); };
    holdUntil(p, off() > 0 ? "D" : "A", 5.0f, [&] { return std::fabs(off()) < 4.0f; });
    holdUntil(p, "W", 10.0f, [&] { return flatDistance(p.heli().transform().position(), goal) < 14.0f; });
    playFor(p, 3.0f); // coasting to a hover
}

// Sinks until the helicopter hovers just over the street.
inline void comeDown(HeroPlay& p)
{
    holdUntil(p, "Q", 8.0f, [&] { return p.heli().transform().position().y < 3.0f; });
}

} // namespace testing_support
