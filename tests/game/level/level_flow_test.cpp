// A level from its objective screen to the win panel, through the real gameplay scene.
#include <gtest/gtest.h>

#include "content/gameplay/LevelTable.h"
#include "engine/platform/Settings.h"
#include "game/core/StaticClass.h"
#include "game/level/LevelHandler.h"
#include "game/level/LevelMasterHandler.h"
#include "game/level/RoofPosts.h"
#include "tests/support/StoreTroubles.h"
#include "tests/support/GameFixture.h"
#include "tests/support/Taps.h"

using game::StaticClass;
using testing_support::GameFixture;

namespace {

// Puts the level one frame away from its win. Call it after the level has loaded, since loading
// fills these counters from the level's own counts. The next frame sees all three at zero and the
// win panel follows one second of game time later, so callers run 61 frames: 1 to notice and 60 to
// wait.
void zeroCounters(engine::Runtime& rt)
{
    StaticClass::of(rt).targetEnemies = 0;
    StaticClass::of(rt).targetDestruction = 0;
    StaticClass::of(rt).targetPeople = 0;
}

// The gameplay scene with level 1's counts set to 0, as a designer might make a tutorial level.
void addZeroCountScene(GameFixture& f)
{
    // The counts are overwritten once the whole scene is built, and the handler then starts from
    // the zeros. The normal gameplay scene stays as it is, because this one is registered under a
    // name of its own.
    f.runtime().scenes().add("ZeroLevel", [](engine::Runtime& rt) {
        content::buildGamePlay(rt);
        auto& handler = *rt.findPath("Level1")->getComponent<game::LevelHandler>();
        handler.targetEnemies = handler.targetDestroy = handler.targetPadestrians = 0;
    });
}

} // namespace

TEST(LevelFlow, StartShowsOnlyTheChosenGroupUnderItsObjectiveWithTimeStopped)
{
    GameFixture f;
    // Enemies that stand still, so their placement shows as it was made.
    f.runtime().scenes().add("StillEnemies", [](engine::Runtime& rt) {
        content::buildGamePlay(rt);
        auto still = engine::makePrefab("Still", [](engine::GameObject& o) { o.setTag("Enemy"); });
        for (auto* handler : rt.findObjectsOfType<game::LevelHandler>(true))
            for (auto& e : handler->enemies)
                e = still;
    });
    // The index is set before the load, which reads it to choose the group. It counts from 1 while
    // the table counts from 0, so level 3 is entry 2.
    game::StaticClass::of(f.runtime()).levelIndex = 3;
    f.load("StillEnemies");
    const content::LevelData& data = content::levelTable()[2];
    EXPECT_EQ(f.timeScale(), 0.0f);
    EXPECT_TRUE(f.shown("Canvas/objectiveScreen"));
    EXPECT_EQ(f.object("Canvas/objectiveScreen/objectiveStatement").getComponent<engine::Text>()->text(), data.objective);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(f.shown("Level" + std::to_string(i)), i == 3) << i;
    engine::Transform& hero = f.object("Player").transform();
    // Start and heading are compared with small tolerances, as both have passed through the
    // transform's float arithmetic.
    EXPECT_NEAR(glm::distance(hero.position(), data.start), 0.0f, 1e-4f);
    EXPECT_NEAR(hero.eulerAngles().y, data.startEuler.y, 1e-3f);
    EXPECT_EQ(StaticClass::of(f.runtime()).targetEnemies, data.targetEnemies);
    EXPECT_EQ(StaticClass::of(f.runtime()).targetDestruction, data.targetDestroy);
    EXPECT_EQ(StaticClass::of(f.runtime()).targetPeople, data.targetPadestrians);
    auto enemies = f.runtime().findAllWithTag("Enemy");
    ASSERT_EQ(enemies.size(), data.enemies.size());
    // Enemies are matched to the table by position in the list, so this also relies on their being
    // placed and found in table order.
    for (size_t i = 0; i < enemies.size(); ++i) {
        const glm::vec3 at = enemies[i]->transform().position(), named = data.enemies[i].position;
        // Only x and z are measured against the named point here, because the height comes from
        // the roof that was found and may differ from the table's.
        if (data.enemies[i].onRoof) { // on the roof near the named point, at the roof's height
            EXPECT_LE(glm::distance(glm::vec2(at.x, at.z), glm::vec2(named.x, named.z)), game::kRoofSearch + 1e-3f)
                << i;
            EXPECT_GT(at.y, 3.0f) << i;
        } else
            EXPECT_NEAR(glm::distance(at, named), 0.0f, 1e-4f) << i;
        EXPECT_EQ(enemies[i]->transform().eulerAngles(), glm::vec3(0.0f));
    }
    EXPECT_FALSE(f.shown("Canvas/levelWin"));
    EXPECT_EQ(f.logCount("Level Win"), 0u);
}

TEST(LevelFlow, ZeroCountLevelIsWonInItsFirstFrameAndPaidOneSecondAfterTheOK)
{
    GameFixture f;
    addZeroCountScene(f);
    StaticClass::of(f.runtime()).levelIndex = 1;
    f.load("ZeroLevel");
    // The win is already logged when the load returns, before the objective is confirmed. What
    // remains is the delayed payment.
    EXPECT_EQ(f.logCount("Level Win"), 1u);
    f.frame(600); // time is stopped under the objective: the delayed win waits
    EXPECT_FALSE(f.shown("Canvas/levelWin"));
    f.click("ObjectiveOK");
    EXPECT_EQ(f.timeScale(), 1.0f);
    EXPECT_FALSE(f.shown("Canvas/objectiveScreen"));
    // 59 frames and then one more pin the delay to exactly 60 frames, which is one second: a frame
    // earlier the panel must still be hidden.
    f.frame(59);
    EXPECT_FALSE(f.shown("Canvas/levelWin"));
    f.frame(1);
    EXPECT_TRUE(f.shown("Canvas/levelWin"));
    EXPECT_EQ(f.timeScale(), 0.0f);
    EXPECT_EQ(f.stored("CurrentCash"), 100);
    EXPECT_EQ(f.stored("LevelsUnlocked"), 2);
    f.frame(); // the panel's marker starts in the next frame
    EXPECT_EQ(f.logCount("成功或失败插屏"), 1u);
    // The whole list is compared, so a second call to the host, or a different one, fails the test
    // too.
    EXPECT_EQ(f.hostCalls(), (std::vector<std::string>{"OnPanelCha"}));
    EXPECT_EQ(f.logCount("Level Win"), 1u);
}

// The level is won when all three counters are down, not any one or two of them: a level a designer left with
// one target of a single kind is played under its objective's OK and not won until that target falls.
TEST(LevelFlow, TwoCountersAtZeroAndTheThirdAtOneIsNoWin)
{
    // Three rows leave a different single counter at one. The last row has none left and shows
    // that the same set-up does win, so the other rows are not passing merely because nothing can
    // be won here.
    const struct {
        int enemies, structures, people;
        bool won;
    } cases[] = {{1, 0, 0, false}, {0, 1, 0, false}, {0, 0, 1, false}, {0, 0, 0, true}};
    for (const auto& c : cases) {
        GameFixture f;
        f.runtime().scenes().add("Counts", [c](engine::Runtime& rt) {
            content::buildGamePlay(rt);
            auto& handler = *rt.findPath("Level1")->getComponent<game::LevelHandler>();
            handler.targetEnemies = c.enemies;
            handler.targetDestroy = c.structures;
            handler.targetPadestrians = c.people;
        });
        StaticClass::of(f.runtime()).levelIndex = 1;
        f.load("Counts");
        testing_support::tap(f, "ObjectiveOK");
        // Twice the one-second delay, so a win wrongly noticed at any point in the first second
        // would have shown its panel and paid by now.
        f.frame(120);
        const std::string row = std::to_string(c.enemies) + " enemies, " + std::to_string(c.structures) +
                                " structures, " + std::to_string(c.people) + " pedestrians";
        // The counters must still hold their starting values. Otherwise a target lost during the
        // two seconds could have decided the outcome instead of the row's numbers.
        EXPECT_EQ(StaticClass::of(f.runtime()).targetEnemies, c.enemies) << row;
        EXPECT_EQ(StaticClass::of(f.runtime()).targetDestruction, c.structures) << row;
        EXPECT_EQ(StaticClass::of(f.runtime()).targetPeople, c.people) << row;
        EXPECT_EQ(f.logCount("Level Win"), c.won ? 1u : 0u) << row;
        EXPECT_EQ(f.shown("Canvas/levelWin"), c.won) << row;
        EXPECT_EQ(f.stored("CurrentCash"), c.won ? 100 : 0) << row;
        EXPECT_EQ(f.stored("LevelsUnlocked"), c.won ? 2 : 0) << row;
    }
}

TEST(LevelFlow, CountersBelowZeroWinOnceAndLaterKillsPayNothing)
{
    GameFixture f;
    f.playLevel(2);
    f.click("ObjectiveOK");
    f.confirmMission();
    f.frame(10);
    StaticClass::of(f.runtime()).targetEnemies = -1; // two died in one frame when one remained
    StaticClass::of(f.runtime()).targetDestruction = 0;
    StaticClass::of(f.runtime()).targetPeople = -2;
    f.frame();
    EXPECT_EQ(f.logCount("Level Win"), 1u);
    // Further kills after the win take the counter from -1 to -4. It is neither clamped at zero
    // nor reset, and the win must not be noticed a second time.
    StaticClass::of(f.runtime()).targetEnemies -= 3;
    // Long enough for the first payment and for a second one, had the later kills started it.
    f.frame(120);
    EXPECT_EQ(f.logCount("Level Win"), 1u);
    EXPECT_EQ(StaticClass::of(f.runtime()).targetEnemies, -4);
    EXPECT_EQ(f.stored("CurrentCash"), 100);
}

TEST(LevelFlow, RewardAndUnlockTable)
{
    struct Case {
        int level, unlockedBefore, unlockedAfter;
    };
    // A win on levels 1 to 9 raises the unlocked level to the next one but does not lower it:
    // level 4 turns 2 into 5 and leaves 6 alone. Level 10 has no next level, so 3 stays 3 and an
    // unset value stays 0.
    for (Case c : {Case{1, 0, 2}, Case{1, 2, 2}, Case{1, 7, 7}, Case{3, 7, 7}, Case{4, 2, 5}, Case{4, 5, 5},
                   Case{4, 6, 6}, Case{9, 10, 10}, Case{9, 3, 10}, Case{10, 3, 3}, Case{10, 0, 0}}) {
        GameFixture f;
        f.runtime().settings().setInt("CurrentCash", 40);
        // Zero stands for a player with nothing stored yet, so the key is left unwritten instead
        // of being set to 0.
        if (c.unlockedBefore)
            f.runtime().settings().setInt("LevelsUnlocked", c.unlockedBefore);
        f.playLevel(c.level);
        f.click("ObjectiveOK");
        zeroCounters(f.runtime());
        f.frame(61);
        ASSERT_TRUE(f.shown("Canvas/levelWin")) << "level " << c.level;
        // The starting 40 shows that the reward of 100 is added to the balance and does not
        // replace it.
        EXPECT_EQ(f.stored("CurrentCash"), 140) << "level " << c.level;
        EXPECT_EQ(f.stored("LevelsUnlocked"), c.unlockedAfter) << "level " << c.level << " from " << c.unlockedBefore;
    }
}

TEST(LevelFlow, TheWinsCoinsStopAtTheTopInsteadOfWrapping)
{
    struct Case {
        int32_t before, after;
    };
    // The reward is 100, so the first case lands exactly on the largest value, the second would
    // pass it by 50, and the third has no room at all.
    for (Case c : {Case{INT32_MAX - 100, INT32_MAX}, Case{INT32_MAX - 50, INT32_MAX}, Case{INT32_MAX, INT32_MAX}}) {
        GameFixture f;
        f.runtime().settings().setInt("CurrentCash", c.before);
        f.playLevel(3);
        f.click("ObjectiveOK");
        zeroCounters(f.runtime());
        f.frame(61);
        ASSERT_TRUE(f.shown("Canvas/levelWin"));
        EXPECT_EQ(f.stored("CurrentCash"), c.after) << c.before;
        // Reaching the coin limit must not keep the unlock from being stored: level 3 still opens
        // level 4.
        EXPECT_EQ(f.stored("LevelsUnlocked"), 4);
    }
}

TEST(LevelFlow, AWinOnAFullDiskSaysProgressCouldNotBeSavedAndLosesNothingStored)
{
    testing_support::SmallDisk disk("win");
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small disk needs root";
    {
        // This scope closes the settings before the game opens the same directory, so the game
        // starts from values that are already on the disk.
        engine::Log log;
        log.setEcho(false);
        engine::Settings stored(disk.dir() / "settings.db", log);
        stored.setInt("CurrentCash", 1500);
        stored.setInt("LevelsUnlocked", 7);
    }
    {
        GameFixture f("record", disk.dir());
        // The disk is filled after the game has started and before the win, so the writes that
        // fail are those of the reward and the unlock.
        disk.fill();
        f.playLevel(1);
        f.click("ObjectiveOK");
        zeroCounters(f.runtime());
        f.frame(61);
        ASSERT_TRUE(f.shown("Canvas/levelWin"));
        // Still 1500, not 1600: a reward that could not be written is not reported as stored.
        EXPECT_EQ(f.stored("CurrentCash"), 1500);
        const auto& notices = f.runtime().notices();
        ASSERT_EQ(notices.size(), 1u) << "both failed writes say it once";
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The rest of the text is left open.
        EXPECT_EQ(notices[0].text.rfind("Progress could not be saved: ", 0), 0u) << notices[0].text;
        ASSERT_NE(f.runtime().shownNotice(), nullptr);
        EXPECT_EQ(f.logCount(notices[0].text), 1u);
    }
    disk.makeRoom();
    engine::Log log;
    log.setEcho(false);
    // Opened anew after the game has closed, so the values come from the file itself and not from
    // what the running game held in memory.
    engine::Settings after(disk.dir() / "settings.db", log);
    EXPECT_EQ(after.getInt("CurrentCash"), 1500);
    EXPECT_EQ(after.getInt("LevelsUnlocked"), 7);
}

TEST(LevelFlow, WinningLevelOneTwicePaysTwice)
{
    GameFixture f;
    // Both rounds share one fixture and so one store. The coins add up to 200, while the second
    // win finds level 2 already open and changes nothing there.
    for (int round = 0; round < 2; ++round) {
        f.playLevel(1);
        f.click("ObjectiveOK");
        zeroCounters(f.runtime());
        f.frame(61);
        ASSERT_TRUE(f.shown("Canvas/levelWin"));
    }
    EXPECT_EQ(f.stored("CurrentCash"), 200);
    EXPECT_EQ(f.stored("LevelsUnlocked"), 2);
}

TEST(LevelFlow, LevelIndexOutsideTheTenPlaysLevelOneAndSaysSo)
{
    // Zero and 11 lie just outside either end of the valid range, and -3 lies well below it.
    for (int bad : {0, -3, 11}) {
        GameFixture f;
        f.playLevel(bad);
        EXPECT_TRUE(f.shown("Level1")) << bad;
        // The index itself is corrected, not just the group shown, so later readers of it also see
        // level 1.
        EXPECT_EQ(StaticClass::of(f.runtime()).levelIndex, 1);
        EXPECT_EQ(f.logCount("levelIndex " + std::to_string(bad) + " is not a level (1 to 10); playing level 1"), 1u);
        EXPECT_EQ(StaticClass::of(f.runtime()).targetEnemies, content::levelTable()[0].targetEnemies);
    }
}

TEST(LevelFlow, BrokenSceneDataStopsTheHandlerWithALogLineNotACrash)
{
    GameFixture f;
    f.runtime().scenes().add("NoLevels", [](engine::Runtime& rt) {
        content::buildGamePlay(rt);
        rt.findPath("GameController")->getComponent<game::LevelMasterHandler>()->levels.clear();
    });
    // 7 is a valid level, so the failure comes from the empty list and not from the fallback for a
    // bad index.
    StaticClass::of(f.runtime()).levelIndex = 7;
    f.load("NoLevels");
    EXPECT_FALSE(f.shown("Canvas/objectiveScreen")); // no level to state
    EXPECT_EQ(f.timeScale(), 1.0f);                  // never reached
    bool reported = false;
    for (const auto& line : f.runtime().log().lines())
        reported = reported || line.text.find("levels has no entries") != std::string::npos;
    EXPECT_TRUE(reported);
    // A few more frames show that the game goes on running with its handler stopped.
    f.frame(10);
}
