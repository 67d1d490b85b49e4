// Two games in one process, stepped in turn with their own seeds: each plays exactly as it does alone.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/Random.h"
#include "game/level/StateHash.h"
#include "tests/support/GameFixture.h"

namespace {

constexpr int kFrames = 900;

// Level 1 under a script of inputs by frame: a walk through the streets among the enemies and people, with
// jumps, slams, punches, kicks, a fireball and the guns, whose flags each runtime keeps for itself.
void script(engine::Runtime& rt, int frame)
{
    engine::Input& in = rt.input();
    switch (frame) {
    case 60: in.setKey("W", true); break;
    case 120: in.press("J"); break;
    case 200: in.press("L"); break;
    case 260: in.setKey("D", true); break;
    case 300: in.press("H"); break;
    case 330: in.setKey("D", false); break;
    case 380: in.press("R"); break;
    case 430: in.press("G"); break;
    case 500: in.setKey("A", true); break;
    case 560: in.setKey("A", false); break;
    case 600: in.press("1"); break;
    case 620: in.press("5"); break;
    case 640: in.press("5"); break;
    case 660: in.setKey("F", true); break;
    case 760: in.setKey("F", false); break;
    case 780: in.press("2"); break;
    case 800: in.setKey("W", false); break;
    case 840: in.press("J"); break;
    default: break;
    }
}

struct Level1 {
    testing_support::GameFixture f;
    int frame = 0;
    explicit Level1(uint64_t seed)
    {
        f.runtime().random().seed(seed);
        f.playLevel(1);
        f.click("ObjectiveOK");
    }
    void step()
    {
        script(f.runtime(), frame++);
        f.frame();
    }
    std::string hash() { return game::hashText(game::stateHash(f.runtime())); }
};

std::string alone(uint64_t seed)
{
    Level1 game(seed);
    for (int i = 0; i < kFrames; ++i)
        game.step();
    return game.hash();
}

} // namespace

TEST(TwoRuntimes, SteppedInTurnEachPlaysAsItDoesAlone)
{
    const std::string first = alone(7), second = alone(8);
    ASSERT_NE(first, second) << "the seeds make different games, or the test shows nothing";
    Level1 a(7), b(8);
    for (int i = 0; i < kFrames; ++i) {
        a.step();
        b.step();
    }
    EXPECT_EQ(a.hash(), first);
    EXPECT_EQ(b.hash(), second);
}
