// The same seed and the same inputs give the same game, frame for frame.
#include <gtest/gtest.h>

#include "engine/runtime/StateHash.h"
#include "tests/game/GameFixture.h"

namespace {

uint64_t playScripted(uint64_t seed)
{
    testing_support::GameFixture f;
    f.runtime().random().seed(seed);
    f.playLevel(4);
    f.click("ObjectiveOK");
    f.frame(300);
    f.click("Pause");
    f.frame(30);
    f.click("Resume");
    f.frame(300);
    return engine::stateHash(f.runtime());
}

} // namespace

TEST(Determinism, SameSeedSameInputsSameState)
{
    uint64_t first = playScripted(7);
    EXPECT_EQ(first, playScripted(7));
}
