// The in-game panels' buttons, in their order, with a recording host and without a host.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/platform/HostBridge.h"
#include "game/core/StaticClass.h"
#include "game/level/GameMenuHandler.h"
#include "tests/support/GameFixture.h"

using game::StaticClass;
using testing_support::GameFixture;

namespace {

// Wins the current level by force: dismisses the objective panel, clears every target counter and
// lets time run until the win panel is up. A level must already be loaded with playLevel. The
// ASSERT leaves only this helper when it fails, so the calling test still goes on to its own
// checks.
void win(GameFixture& f)
{
    f.click("ObjectiveOK");
    // All three counters go to zero together, so nothing is left to do whatever the level asked
    // for.
    StaticClass::of(f.runtime()).targetEnemies = StaticClass::of(f.runtime()).targetDestruction = StaticClass::of(f.runtime()).targetPeople = 0;
    // At a 60th of a second each, 61 frames come to just over one second of game time.
    f.frame(61);
    ASSERT_TRUE(f.shown("Canvas/levelWin"));
}

// Reaches the button handler directly, for names that no button in the scene carries. It
// dereferences the lookup at once, so the gameplay scene must be loaded.
game::GameMenuHandler& menu(GameFixture& f) { return *f.object("GameMenu").getComponent<game::GameMenuHandler>(); }

} // namespace

TEST(ResultPanel, NextGoesToTheFollowingLevelOrHomeAfterTheLast)
{
    // Level 3 has a successor: levelIndex moves to 4 at the click, while the scene itself changes
    // only in the following frame. The new level then waits behind its objective panel with time
    // stopped.
    GameFixture f;
    f.playLevel(3);
    win(f);
    f.click("Next");
    EXPECT_EQ(f.timeScale(), 1.0f); // before anything else, and before the load
    EXPECT_EQ(StaticClass::of(f.runtime()).levelIndex, 4);
    f.frame();
    EXPECT_EQ(f.scene(), "GamePlay");
    EXPECT_TRUE(f.shown("Level4"));
    EXPECT_TRUE(f.shown("Canvas/objectiveScreen"));
    EXPECT_EQ(f.timeScale(), 0.0f);

    // Level 10 is the last, so Next leads to the main menu and levelIndex stays at 10 instead of
    // becoming 11.
    GameFixture last;
    last.playLevel(10);
    win(last);
    last.click("Next");
    last.frame();
    EXPECT_EQ(last.scene(), "MainMenu");
    EXPECT_EQ(StaticClass::of(last.runtime()).levelIndex, 10);
}

TEST(ResultPanel, RestartMainMenuAndNextquroInTheirOrder)
{
    struct Case {
        const char* button;
        const char* scene;
        const char* logLine; // null: none
        const char* hostCall;
        int quroNext;
    };
    // Each button gets a fresh game on level 5, since pressing one leaves the result panel.
    for (Case c : {Case{"Restart", "GamePlay", "重新开始插屏", "OnRestartCha", 0},
                   Case{"MainMenu", "MainMenu", nullptr, nullptr, 0},
                   Case{"Nextquro", "MainMenu", "插屏", "OnNextCha", 1}}) {
        GameFixture f;
        f.playLevel(5);
        win(f);
        // Playing and winning may already have reached the host, so only the growth from here on
        // is compared: one call for Restart and Nextquro, none for MainMenu.
        size_t callsBefore = f.hostCalls().size();
        f.click(c.button);
        EXPECT_EQ(f.timeScale(), 1.0f) << c.button;
        EXPECT_EQ(f.stored("quroNext"), c.quroNext) << c.button;
        if (c.logLine) {
            EXPECT_EQ(f.logCount(c.logLine), 1u) << c.button;
        }
        auto calls = f.hostCalls();
        ASSERT_EQ(calls.size(), callsBefore + (c.hostCall ? 1 : 0)) << c.button;
        if (c.hostCall) {
            EXPECT_EQ(calls.back(), c.hostCall);
        }
        // The load asked for by the button takes effect in this frame, so the scene is checked
        // only afterwards.
        f.frame();
        EXPECT_EQ(f.scene(), c.scene) << c.button;
        // None of the three buttons moves levelIndex, which is why Restart brings up level 5
        // again.
        EXPECT_EQ(StaticClass::of(f.runtime()).levelIndex, 5) << c.button;
        if (std::string(c.scene) == "GamePlay") {
            EXPECT_TRUE(f.shown("Level5"));
            EXPECT_EQ(f.timeScale(), 0.0f);
        }
    }
}

TEST(ResultPanel, WithoutAHostTheStepsBeforeTheCallAreDoneAndTheHandlerStops)
{
    GameFixture f("none");
    f.playLevel(2);
    win(f);
    f.click("Nextquro");
    EXPECT_EQ(f.timeScale(), 1.0f);
    EXPECT_EQ(f.stored("quroNext"), 1);
    EXPECT_EQ(f.logCount("插屏"), 1u);
    // The error has to be the very last line: the handler stops at the failed host call and logs
    // nothing after it.
    const auto& last = f.runtime().log().lines().back();
    EXPECT_EQ(last.level, engine::LogLevel::Error);
    EXPECT_NE(last.text.find("no host activity"), std::string::npos) << last.text;
    EXPECT_EQ(f.runtime().host().openHandles(), 0u); // released also on failure
    f.frame();
    // The load was asked for before the host call failed, so the menu still comes up in the next
    // frame.
    EXPECT_EQ(f.scene(), "MainMenu");
}

TEST(ResultPanel, NamesAreComparedExactly)
{
    GameFixture f;
    f.playLevel(3);
    // Wrong case, a trailing space and an empty string must all miss. A loose match would show
    // below as running time, a hidden objective panel, a changed levelIndex or a pending load.
    for (const char* name : {"next", "NEXT", "objectiveok", "Restart ", "", "mainmenu"})
        menu(f).OnButton(name);
    f.frame();
    EXPECT_EQ(f.timeScale(), 0.0f);
    EXPECT_TRUE(f.shown("Canvas/objectiveScreen"));
    EXPECT_EQ(StaticClass::of(f.runtime()).levelIndex, 3);
    EXPECT_FALSE(f.runtime().scenes().loadPending());
    EXPECT_TRUE(f.hostCalls().empty());
}

TEST(PausePanel, OperationsInTheirOrder)
{
    GameFixture f;
    f.playLevel(1);
    f.click("ObjectiveOK");
    f.click("Pause");
    EXPECT_EQ(f.timeScale(), 0.0f);
    EXPECT_TRUE(f.shown("Canvas/PausePanel"));
    EXPECT_EQ(f.logCount("暂停插屏"), 1u);
    EXPECT_EQ(f.hostCalls().back(), "OnPauseCha");
    f.click("Resume");
    EXPECT_EQ(f.timeScale(), 1.0f);
    EXPECT_FALSE(f.shown("Canvas/PausePanel"));

    // The settings panel is a second way to stop play, and the same Resume button closes it and
    // restarts time.
    f.click("SettingsButton");
    EXPECT_EQ(f.timeScale(), 0.0f);
    EXPECT_TRUE(f.shown("Canvas/SettingsPanel"));
    f.click("Resume");
    EXPECT_EQ(f.timeScale(), 1.0f);
    EXPECT_FALSE(f.shown("Canvas/SettingsPanel"));

    f.click("Pause");
    f.click("Home");
    EXPECT_EQ(f.timeScale(), 1.0f);
    EXPECT_EQ(f.hostCalls().back(), "BackMainCha");
    f.frame();
    EXPECT_EQ(f.runtime().scenes().activeIndex(), 0);

    GameFixture g;
    g.playLevel(6);
    g.click("ObjectiveOK");
    g.click("Pause");
    // Taken after Pause, which itself logs a line and calls the host, so that only what Restart
    // adds is measured.
    size_t calls = g.hostCalls().size();
    size_t lines = g.runtime().log().lines().size();
    g.click("Restart");
    EXPECT_EQ(g.timeScale(), 1.0f);
    EXPECT_EQ(g.hostCalls().size(), calls);           // no host call
    EXPECT_EQ(g.runtime().log().lines().size(), lines); // and no log line
    g.frame();
    EXPECT_EQ(g.runtime().scenes().activeIndex(), 0);   // out through the start-up scene
    EXPECT_EQ(StaticClass::of(g.runtime()).levelIndex, 6);
}

TEST(PausePanel, WithoutAHostPauseStillStopsAndShows)
{
    // Pause stops time, shows its panel and logs before it turns to the host, so a missing host
    // costs only the call and leaves an error as the last line. Home must still lead out of the
    // level.
    GameFixture f("none");
    f.playLevel(1);
    f.click("ObjectiveOK");
    f.click("Pause");
    EXPECT_EQ(f.timeScale(), 0.0f);
    EXPECT_TRUE(f.shown("Canvas/PausePanel"));
    EXPECT_EQ(f.logCount("暂停插屏"), 1u);
    EXPECT_EQ(f.runtime().log().lines().back().level, engine::LogLevel::Error);
    f.click("Home");
    f.frame();
    EXPECT_EQ(f.runtime().scenes().activeIndex(), 0);
}

TEST(SoundSliders, AmbientFollowsTheLowerSlider)
{
    struct Case {
        float sound, music, expected;
    };
    // The ambient source takes the smaller of the two values, for example 0.3 from 0.3 and 0.8, or
    // silence from 0 and 1. StaticClass keeps both slider values as they were set.
    for (Case c : {Case{0.3f, 0.8f, 0.3f}, Case{0.5f, 0.5f, 0.5f}, Case{0.9f, 0.2f, 0.2f}, Case{0.0f, 1.0f, 0.0f}}) {
        GameFixture f;
        f.playLevel(1);
        f.object("Canvas/SettingsPanel/volume").getComponent<engine::Slider>()->setValue(c.sound);
        f.object("Canvas/SettingsPanel/music").getComponent<engine::Slider>()->setValue(c.music);
        f.frame(); // per-frame work runs while time is stopped
        EXPECT_FLOAT_EQ(f.object("env").getComponent<engine::AudioSource>()->volume, c.expected);
        EXPECT_FLOAT_EQ(StaticClass::of(f.runtime()).volume, c.sound);
        EXPECT_FLOAT_EQ(StaticClass::of(f.runtime()).music, c.music);
    }
}

TEST(LoadingScreen, SwitchesToGamePlayNoSoonerThanOneAndAHalfSeconds)
{
    GameFixture f;
    f.load("MainMenu");
    StaticClass::of(f.runtime()).levelIndex = 2;
    f.object("Canvas/loading").setActive(true);
    // Showing the panel is enough to log and call the host; no frame has run yet.
    EXPECT_EQ(f.logCount("插屏"), 1u);
    EXPECT_EQ(f.hostCalls().back(), "LoadingCha");
    double shownAt = f.runtime().time().time();
    int frames = 0;
    // The limit of 600 frames, ten seconds of game time, turns a switch that never comes into a
    // failed ASSERT rather than an endless loop.
    while (f.scene() == "MainMenu" && frames < 600) {
        f.frame();
        ++frames;
    }
    ASSERT_EQ(f.scene(), "GamePlay");
    double switchedAt = f.runtime().time().time();
    // The small allowance absorbs rounding in the summed frame times. With the upper bound of
    // three frames, the switch must fall between 1.5 and 1.55 seconds.
    EXPECT_GE(switchedAt - shownAt + 1e-6, 1.5);
    EXPECT_LE(switchedAt - shownAt, 1.5 + 3.0 / 60.0); // and not much later
    EXPECT_TRUE(f.shown("Level2"));
}
