// The same seed and the same inputs give the same game, frame for frame; and the known game, so that a change
// in simulation order shows here rather than as a silent drift.
#include <gtest/gtest.h>

#include "game/level/StateHash.h"
#include "tests/support/GameFixture.h"

#include "engine/input/Input.h"
#include "engine/platform/Random.h"

namespace {

// Level 4 through its objective and its typed message, a pause, and some play under a held stick and a shot.
uint64_t playScripted(uint64_t seed)
{
    testing_support::GameFixture f;
    f.runtime().random().seed(seed);
    f.playLevel(4);
    f.click("ObjectiveOK");
    f.confirmMission();
    f.frame(300);
    f.click("Pause");
    f.frame(30);
    f.click("Resume");
    f.runtime().input().setKey("W", true);
    f.frame(120);
    f.runtime().input().press("LeftControl");
    f.frame(60);
    f.runtime().input().setKey("W", false);
    f.frame(120);
    return game::stateHash(f.runtime());
}

// Update it only for an intended change of the simulation (the failure prints the new one).
constexpr const char* kKnownHash = "38c9227abb551df2";

} // namespace

TEST(Determinism, SameSeedSameInputsSameState)
{
    uint64_t first = playScripted(7);
    EXPECT_EQ(first, playScripted(7));
    EXPECT_EQ(game::hashText(first), kKnownHash) << "the simulation changed; if that was meant, pin the new hash";
    EXPECT_NE(first, playScripted(8)) << "the seed does not reach the simulation";
}
