// The game played through by its own bot, from the start-up screen to the tenth win, with a player's
// inputs only: every level is won with health to spare, no counter dips below zero, no error is logged.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autoplay/AutoplayRun.h"
#include "app/autoplay/Autoplayer.h"
#include "game/core/StaticClass.h"
#include "tests/support/GameFixture.h"
#include "engine/platform/Random.h"

namespace {

// What one run leaves behind, gathered here so that playAll only plays and the test does the
// judging.
struct Playthrough {
    std::vector<app::autoplay::LevelResult> results;
    std::vector<std::string> errors;
    // Starts at zero and only ever falls, so it is still zero at the end unless some counter went
    // negative.
    int lowestCounter = 0;
    bool succeeded = false;
};

Playthrough playAll(uint64_t seed)
{
    testing_support::GameFixture game;
    // Seeded before the first scene loads, so random draws made during loading follow the seed
    // too.
    game.rt->random().seed(seed);
    game.rt->scenes().load(0);
    app::autoplay::AutoplayPlan plan;
    plan.firstLevel = 1;
    plan.lastLevel = 10;
    app::autoplay::Autoplayer bot(*game.rt, plan);
    Playthrough p;
    // The bot acts before each frame and ends the loop by returning false. The cap of two million
    // frames ends a run in which it never does.
    for (long frame = 0; bot.beforeFrame() && frame < 2'000'000; ++frame) {
        game.frame();
        p.lowestCounter = std::min({p.lowestCounter, game::StaticClass::of(*game.rt).targetEnemies,
                                    game::StaticClass::of(*game.rt).targetDestruction, game::StaticClass::of(*game.rt).targetPeople});
        // Drained at frames 0, 600, 1200 and so on, so the log does not pile up over a long run.
        // At most 20 errors are kept.
        if (frame % 600 == 0)
            for (const auto& line : game.rt->log().drain())
                if (line.level == engine::LogLevel::Error && p.errors.size() < 20)
                    p.errors.push_back(line.text);
    }
    // Picks up lines logged since the last multiple of 600: a run ending at frame 1750 still has
    // those after 1200 waiting.
    for (const auto& line : game.rt->log().drain())
        if (line.level == engine::LogLevel::Error && p.errors.size() < 20)
            p.errors.push_back(line.text);
    p.results = bot.results();
    p.succeeded = bot.succeeded();
    return p;
}

class AutoplaySeeds : public testing::TestWithParam<uint64_t> {};

TEST_P(AutoplaySeeds, WinsAllTenLevelsFairly)
{
    Playthrough p = playAll(GetParam());
    std::string lines;
    for (const auto& r : p.results)
        lines += app::autoplay::describe(r) + "\n";
    ASSERT_TRUE(p.succeeded) << lines;
    // Must be an ASSERT: the loop below indexes up to results[9].
    ASSERT_EQ(p.results.size(), 10u) << lines;
    for (int level = 1; level <= 10; ++level) {
        const auto& r = p.results[static_cast<size_t>(level - 1)];
        EXPECT_EQ(r.level, level) << lines;
        EXPECT_TRUE(r.won) << lines;
        EXPECT_GT(r.lowestHealth, 0.2f) << "won, but only just: " << app::autoplay::describe(r);
        EXPECT_EQ(r.enemiesLeft + r.structuresLeft + r.pedestriansLeft, 0) << app::autoplay::describe(r);
    }
    EXPECT_EQ(p.lowestCounter, 0) << "a target counter went below zero";
    std::string errors;
    for (const auto& e : p.errors)
        errors += e + "\n";
    EXPECT_TRUE(p.errors.empty()) << errors;
}

// Each seed becomes a test of its own with a full playthrough, so a failure names the seed that
// caused it.
INSTANTIATE_TEST_SUITE_P(Seeds, AutoplaySeeds, testing::Values(uint64_t{1}, uint64_t{2}));

} // namespace
