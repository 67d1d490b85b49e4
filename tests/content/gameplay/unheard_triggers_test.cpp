// The alert ranges and punch volumes the game makes name the one tag they answer, and physics passes over
// their pairs with everything else; the level played either way must get the same trigger messages and end
// in the same state.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Random.h"
#include "game/level/StateHash.h"
#include "tests/support/GameFixture.h"

namespace {

struct Play {
    uint64_t messages = 0;
    uint64_t digest = 0;
    uint64_t state = 0;
};

// Level 9 (towers, gunners, the crowd) through its mission text, then the hero walking into it and punching.
Play playLevelNine(bool passOver)
{
    testing_support::GameFixture f;
    f.runtime().random().seed(9);
    auto& physics = f.runtime().service<engine::PhysicsWorld>();
    physics.setPassOverUnheard(passOver);
    f.playLevel(9);
    f.click("ObjectiveOK");
    f.confirmMission();
    auto& input = f.runtime().input();
    input.setKey("W", true);
    for (int i = 0; i < 12; ++i) {
        input.press("LeftControl");
        f.frame(60);
    }
    input.setKey("W", false);
    f.frame(120);
    return {physics.triggerMessages(), physics.triggerDigest(), game::stateHash(f.runtime())};
}

} // namespace

TEST(UnheardTriggers, PassingThemOverChangesNoMessageAndNoOutcome)
{
    const Play full = playLevelNine(false);
    const Play passed = playLevelNine(true);
    EXPECT_GT(full.messages, 50u) << "the play should cross many triggers";
    EXPECT_EQ(passed.messages, full.messages);
    EXPECT_EQ(passed.digest, full.digest);
    EXPECT_EQ(passed.state, full.state);
}
