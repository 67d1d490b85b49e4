// Main menu and level selection through the real scene: buttons, levels, locks, sliders, rewards.
#include <gtest/gtest.h>

#include "game/core/StaticClass.h"
#include "engine/input/Input.h"
#include "engine/platform/Settings.h"
#include "engine/ui/Canvas.h"
#include "game/menus/StorePages.h"
#include "tests/support/MenuScene.h"

using testing_support::MenuScene;

// Works through a table of buttons, each in a fresh scene so that clicks, host calls and opened
// pages are counted from a known start. Empty or null entries also count: such a button must make
// no host call and open no page.
TEST(MainMenu, ButtonsByNameShowPanelsCallTheHostAndOpenPages)
{
    // The rating page's address is the store prefix followed by the game's own id.
    const std::string details = std::string(game::pages::storeDetails) + std::string(game::pages::appId);
    const struct {
        const char* name;
        const char* shows; // panel shown afterwards, or null
        std::vector<std::string> calls;
        const char* log;
        std::string page;
    } cases[] = {
        {"Play", "Canvas/characterScreen", {"StartGameCha"}, "开始插屏", ""},
        {"Exit", nullptr, {"Quit"}, "退出", ""},
        {"Settings", "Canvas/settings", {}, nullptr, ""},
        {"Game1", nullptr, {}, nullptr, std::string(game::pages::otherGames[0])},
        {"Game4", nullptr, {}, nullptr, std::string(game::pages::otherGames[3])},
        {"RateUs", nullptr, {}, nullptr, details},
        {"MoreGames", nullptr, {}, nullptr, std::string(game::pages::developer)},
    };
    for (const auto& c : cases) {
        MenuScene f;
        // Loading the menu may already have called the host, so only the calls added after this
        // point are compared with the table.
        auto before = f.hostCalls();
        f.click(c.name);
        EXPECT_EQ(f.clicks(), 1u) << c.name;
        auto calls = f.hostCalls();
        EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<long>(before.size()), calls.end()), c.calls)
            << c.name;
        if (c.shows) {
            EXPECT_TRUE(f.shown(c.shows)) << c.name;
        }
        if (c.log) {
            EXPECT_EQ(f.logCount(c.log), 1u) << c.name;
        }
        EXPECT_TRUE(f.shown("Canvas/mainMenu")) << c.name; // Play opens the shop over the menu
        // The whole list of pages is compared, so a button that opens a second page fails as well
        // as one that opens the wrong page.
        EXPECT_EQ(f.pages(), c.page.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.page}) << c.name;
    }
}

TEST(MainMenu, NamesOutsideTheListOnlyClick)
{
    MenuScene f;
    auto calls = f.hostCalls();
    // Passed straight to the menu's handler, Yes, Level1 and Next do nothing but click, although
    // buttons of those names work in other tests here. Case matters too: play and PLAY are not
    // Play. Each of the six still counts as a click, the empty name included.
    for (const char* name : {"Yes", "", "play", "PLAY", "Level1", "Next"})
        f.menu().OnButton(name);
    EXPECT_EQ(f.clicks(), 6u);
    EXPECT_EQ(f.hostCalls(), calls);
    EXPECT_TRUE(f.shown("Canvas/mainMenu"));
    EXPECT_FALSE(f.shown("Canvas/characterScreen"));
    EXPECT_FALSE(f.shown("Canvas/loading"));
    EXPECT_EQ(game::StaticClass::of(f.runtime()).levelIndex, 0);
}

TEST(MainMenu, SettingsAndExitPanelsOpenAndClose)
{
    MenuScene f;
    f.click("Settings");
    f.click("Cross");
    EXPECT_FALSE(f.shown("Canvas/settings"));
    // The back key asks before leaving, once the panels over the menu are closed; No closes, Yes
    // leaves through the host as Exit does.
    f.runtime().input().press("Escape");
    f.frame();
    EXPECT_FALSE(f.shown("Canvas/exitScreen")); // the disclaimer is still up
    f.click("Agree");
    // With the disclaimer gone, the shop now lies over the menu, and the back key must still not
    // bring up the exit question until Back closes it.
    f.click("Play");
    f.runtime().input().press("Escape");
    f.frame();
    EXPECT_FALSE(f.shown("Canvas/exitScreen"));
    f.click("Back");
    f.runtime().input().press("Escape");
    f.frame();
    EXPECT_TRUE(f.shown("Canvas/exitScreen"));
    f.click("No");
    EXPECT_FALSE(f.shown("Canvas/exitScreen"));
    f.runtime().input().press("Escape");
    f.frame();
    f.click("Yes");
    EXPECT_EQ(f.hostCalls().back(), "Quit");
}

TEST(MainMenu, EachLevelButtonStartsItsLevelAndOnlyTheFirstSkipsTheAdvert)
{
    // Level 1 is the exception and the others follow the general rule; 10 checks that a two-digit
    // name is read whole and not as level 1.
    for (int level : {1, 2, 7, 10}) {
        MenuScene f("record", false);
        // The progress is stored before the scene is loaded, so that the level screen comes up
        // with all ten levels open.
        f.runtime().settings().setInt("LevelsUnlocked", 10);
        f.load("MainMenu");
        f.toLevelScreen();
        f.click("Level" + std::to_string(level));
        EXPECT_EQ(game::StaticClass::of(f.runtime()).levelIndex, level);
        EXPECT_TRUE(f.shown("Canvas/loading"));
        EXPECT_FALSE(f.shown("Canvas/mainMenu"));
        EXPECT_FALSE(f.shown("Canvas/levelScreen"));
        auto calls = f.hostCalls();
        ASSERT_GE(calls.size(), 2u);
        // The loading panel was shown (its own advert call) before the level's.
        if (level == 1) {
            EXPECT_EQ(calls.back(), "LoadingCha");
            EXPECT_EQ(f.logCount("只有第一关不弹的插屏"), 0u);
        } else {
            // The order matters as well as the calls: the loading panel's comes first, then the
            // one that level 1 leaves out.
            EXPECT_EQ((std::vector<std::string>(calls.end() - 2, calls.end())),
                      (std::vector<std::string>{"LoadingCha", "OneNOCha"}));
            ASSERT_EQ(f.logCount("只有第一关不弹的插屏"), 1u);
            // Looks for the line by its text, since other lines may follow it, and checks that it
            // is logged as an error although the level starts normally.
            for (const auto& line : f.runtime().log().lines()) {
                if (line.text == "只有第一关不弹的插屏") {
                    EXPECT_EQ(line.level, engine::LogLevel::Error);
                }
            }
        }
    }
}

TEST(MainMenu, LevelLocksFollowTheStoredProgressAndLockedLevelsDoNotStart)
{
    const struct {
        int unlocked;
        int open; // levels 1..open have no lock
    } cases[] = {{0, 1}, {1, 1}, {3, 3}, {10, 10}, {99, 10}, {-4, 1}};
    for (const auto& c : cases) {
        MenuScene f("record", false);
        f.runtime().settings().setInt("LevelsUnlocked", c.unlocked);
        f.load("MainMenu");
        f.toLevelScreen();
        // With 3 stored, levels 1 to 3 are open and 4 to 10 carry a lock.
        for (int level = 1; level <= 10; ++level)
            EXPECT_EQ(f.locked(level), level > c.open) << "stored " << c.unlocked << ", level " << level;
        // Presses the first locked level, the nearest one to the limit. With all ten open there is
        // none to press.
        if (c.open < 10) {
            f.click("Level" + std::to_string(c.open + 1));
            EXPECT_EQ(game::StaticClass::of(f.runtime()).levelIndex, 0) << c.unlocked;
            EXPECT_FALSE(f.shown("Canvas/loading")) << c.unlocked;
        }
    }
}

TEST(MainMenu, LevelBackReturnsToTheShopAndLevelNextPlaysTheChosenOrNewestLevel)
{
    const struct {
        int chosen; // levelIndex before the button
        int unlocked;
        int plays;
    } cases[] = {{0, 0, 1}, {0, 4, 4}, {0, 40, 10}, {6, 2, 6}};
    // A level already chosen wins, even one beyond the stored progress: 6 with 2 unlocked plays 6.
    // With 0, meaning none chosen, the newest open level is played, held between 1 and 10, so 0
    // gives 1 and 40 gives 10.
    for (const auto& c : cases) {
        MenuScene f("record", false);
        f.runtime().settings().setInt("LevelsUnlocked", c.unlocked);
        f.load("MainMenu");
        game::StaticClass::of(f.runtime()).levelIndex = c.chosen;
        f.toLevelScreen();
        // The hero preview belongs to the shop: it is hidden on the level screen and must return
        // with LevelBack.
        EXPECT_FALSE(f.shown("characterPreview"));
        f.click("LevelBack");
        EXPECT_TRUE(f.shown("characterPreview"));
        EXPECT_TRUE(f.shown("Canvas/characterScreen"));
        EXPECT_FALSE(f.shown("Canvas/levelScreen"));
        // Goes forward to the level screen once more, where LevelNext is.
        f.click("Next");
        f.click("LevelNext");
        EXPECT_TRUE(f.shown("Canvas/loading"));
        EXPECT_FALSE(f.shown("Canvas/levelScreen"));
        EXPECT_EQ(game::StaticClass::of(f.runtime()).levelIndex, c.plays) << c.chosen << "/" << c.unlocked;
    }
}

TEST(MainMenu, MusicFollowsTheLowerSliderAndResetTurnsBothUp)
{
    MenuScene f;
    f.slider("volumeSlider").setValue(0.3f);
    f.slider("musicSlider").setValue(0.8f);
    // The sliders reach StaticClass and the audio sources through per-frame work, so a frame has
    // to pass before the values are read.
    f.frame();
    EXPECT_FLOAT_EQ(game::StaticClass::of(f.runtime()).volume, 0.3f);
    EXPECT_FLOAT_EQ(game::StaticClass::of(f.runtime()).music, 0.8f);
    // The menu's two sources play at the smaller of 0.3 and 0.8.
    EXPECT_FLOAT_EQ(f.audio("Canvas/mainMenu").volume, 0.3f);
    EXPECT_FLOAT_EQ(f.audio("directionallight").volume, 0.3f);
    f.object("Canvas/loading").setActive(true);
    f.frame();
    // The loading panel's source differs: it follows the music slider alone, so it gets 0.8 and
    // not the lower 0.3.
    EXPECT_FLOAT_EQ(f.audio("Canvas/loading").volume, 0.8f);

    f.click("Settings");
    f.click("Reset");
    EXPECT_FLOAT_EQ(f.slider("volumeSlider").value(), 1.0f);
    EXPECT_FLOAT_EQ(f.slider("musicSlider").value(), 1.0f);
    EXPECT_FLOAT_EQ(game::StaticClass::of(f.runtime()).volume, 0.3f); // carried over by the next frame
    f.frame();
    EXPECT_FLOAT_EQ(game::StaticClass::of(f.runtime()).volume, 1.0f);
    EXPECT_FLOAT_EQ(game::StaticClass::of(f.runtime()).music, 1.0f);
    EXPECT_FLOAT_EQ(f.audio("Canvas/mainMenu").volume, 1.0f);
}

TEST(MainMenu, WithoutTheLightTheSlidersStillReachTheGameState)
{
    MenuScene f;
    // The light carries one of the two audio sources that the sliders drive. Once it is gone, the
    // update must still set the game state and the menu's own source instead of stopping at the
    // missing object.
    f.runtime().destroy(f.object("directionallight"));
    f.frame();
    f.slider("musicSlider").setValue(0.25f);
    f.frame();
    EXPECT_FLOAT_EQ(game::StaticClass::of(f.runtime()).music, 0.25f);
    EXPECT_FLOAT_EQ(f.audio("Canvas/mainMenu").volume, 0.25f);
}

TEST(MainMenu, ReturningFromAWonLevelOpensTheShopOnce)
{
    MenuScene f("record", false);
    // Nextquro on the result panel stores this same value before going to the menu. It is written
    // by hand here so that the test needs no won level.
    f.runtime().settings().setInt("quroNext", 1);
    f.load("MainMenu");
    EXPECT_TRUE(f.shown("Canvas/characterScreen"));
    EXPECT_FALSE(f.shown("Canvas/mainMenu"));
    // Loading the menu uses the mark up, so the second load below opens on the ordinary menu.
    EXPECT_EQ(f.stored("quroNext"), 0);
    f.load("MainMenu");
    EXPECT_FALSE(f.shown("Canvas/characterScreen"));
    EXPECT_TRUE(f.shown("Canvas/mainMenu"));
}

TEST(MainMenu, RewardedVideoAsksTheHostAndTheHostPaysFiveHundredEachTime)
{
    MenuScene f;
    f.runtime().settings().setInt("CurrentCash", 40);
    f.click("Play");
    f.click("RewardVideoFunction");
    EXPECT_EQ(f.logCount("获得金币"), 1u);
    EXPECT_EQ(f.hostCalls().back(), "AddCoin");
    EXPECT_EQ(f.stored("CurrentCash"), 40); // paid only by the host's answer
    // The host's answer may come more than once and pays each time: 40 + 500 + 500 = 1040.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(f.runtime().deliverHostCallback({"MenuSceneHandler", "RewardCoins", std::nullopt}));
    EXPECT_EQ(f.stored("CurrentCash"), 1040);
    // The shop's coin text catches up with the stored cash in the next frame.
    f.frame();
    EXPECT_EQ(f.object("Canvas/characterScreen/ShopPanel/coins").getComponent<engine::Text>()->text(), "1040");
    // Only 100 below the largest value, a payment of 500 would overflow; the cash stops at
    // INT32_MAX instead of turning negative.
    f.runtime().settings().setInt("CurrentCash", INT32_MAX - 100);
    f.menu().RewardCoins();
    EXPECT_EQ(f.stored("CurrentCash"), INT32_MAX);
}

TEST(MainMenu, WithoutAHostThePanelsStillChange)
{
    // Every step that does not need the host must still happen: the shop opens, the log line is
    // written, and Next leads on to the level screen with characterIndex at 1.
    MenuScene f("none");
    f.click("Play");
    EXPECT_TRUE(f.shown("Canvas/characterScreen"));
    EXPECT_EQ(f.logCount("开始插屏"), 1u);
    f.click("Next");
    EXPECT_TRUE(f.shown("Canvas/levelScreen"));
    EXPECT_EQ(game::StaticClass::of(f.runtime()).characterIndex, 1);
}

TEST(MainMenu, TheGuideHidesTwoSecondsOfGameTimeAfterShowing)
{
    MenuScene f;
    f.toLevelScreen();
    EXPECT_TRUE(f.shown("Canvas/levelScreen/GuideControls"));
    f.runtime().time().setTimeScale(0.0f);
    f.frame(180);
    EXPECT_TRUE(f.shown("Canvas/levelScreen/GuideControls")); // the delay waits for time to run
    f.runtime().time().setTimeScale(1.0f);
    // 118 running frames are just under two seconds, so the guide still shows. The three that
    // follow make 121, just over two seconds; the margin on both sides keeps rounding from
    // deciding the result.
    f.frame(118);
    EXPECT_TRUE(f.shown("Canvas/levelScreen/GuideControls"));
    f.frame(3);
    EXPECT_FALSE(f.shown("Canvas/levelScreen/GuideControls"));
}

TEST(MainMenu, TapsLandOnTheTopPanelOnlyAndLockedLevelsIgnoreThem)
{
    MenuScene f("record", false);
    // Marks the disclaimer as already accepted before the load, so it does not lie over the menu
    // and take the taps.
    f.runtime().settings().setInt("disclaimerdone", 1);
    f.load("MainMenu");
    auto& ui = f.runtime().service<engine::UiSystem>();
    // The points below are screen positions that hold only at this size.
    ui.setScreenSize({1280, 720});
    // Press and release at the same point, then a frame. Unlike click, which goes by name, this
    // goes through the layout, so whatever lies on top gets the tap.
    auto tap = [&](glm::vec2 p) {
        ui.pointerDown(-1, p);
        ui.pointerUp(-1, p);
        f.frame();
    };
    const glm::vec2 play{280, 240}, settings{280, 335}, level1{240, 250}, level2{440, 250};
    tap(play);
    ASSERT_TRUE(f.shown("Canvas/characterScreen"));
    size_t calls = f.hostCalls().size();
    tap(settings); // covered by the shop's panel
    EXPECT_FALSE(f.shown("Canvas/settings"));
    EXPECT_EQ(f.hostCalls().size(), calls);
    f.click("Next");
    tap(level2);
    // No progress has been stored, so only level 1 is open and the tap on level 2 changes nothing.
    // The same gesture on level 1 then starts it, which shows that the lock, and not a missed
    // position, stopped the first.
    EXPECT_EQ(game::StaticClass::of(f.runtime()).levelIndex, 0);
    EXPECT_FALSE(f.shown("Canvas/loading"));
    tap(level1);
    EXPECT_EQ(game::StaticClass::of(f.runtime()).levelIndex, 1);
    EXPECT_TRUE(f.shown("Canvas/loading"));
}
