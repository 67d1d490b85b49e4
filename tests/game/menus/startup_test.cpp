// Start-up: the login request and the hand-over to the main menu, with and without a host.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/platform/UrlOpener.h"
#include "engine/input/Input.h"
#include "engine/platform/Settings.h"
#include "game/menus/DisclaimerHandler.h"
#include "tests/support/GameFixture.h"
#include "tests/support/Taps.h"

using testing_support::GameFixture;

// Runs the same launch with the host that records calls and with "none", since the login log line,
// the one-second wait and the hidden panel must not depend on a host answering.
TEST(StartUp, AsksForALoginAndOpensTheMainMenuOneSecondLater)
{
    for (std::string host : {"record", "none"}) {
        GameFixture f(host);
        f.load("StartUp");
        EXPECT_EQ(f.logCount("登录方法接收"), 1u) << host;
        // The recorded calls are compared as a whole list, so a second call during the start-up
        // scene's load would fail as well as a missing "Login".
        if (host == "record") {
            EXPECT_EQ(f.hostCalls(), (std::vector<std::string>{"Login"}));
        }
        // 59 frames stop just short of the second and two more make 61, just past it, so rounding
        // at the 60th frame can't decide the result.
        f.frame(59);
        EXPECT_EQ(f.scene(), "StartUp") << host;
        f.frame(2);
        EXPECT_EQ(f.scene(), "MainMenu") << host;
        // The menu gets a frame of its own before the check, because the login panel is only
        // brought up during a frame; no host has answered here, so it must stay hidden.
        f.frame();
        EXPECT_FALSE(f.shown("Canvas/DengLuPanel")) << host;
    }
}

// Showing and hiding differ in timing: LoginSetTrue takes effect on the panel at the next frame,
// while QQCallBack hides it and stores 0 within the call itself.
TEST(StartUp, LoginPanelFollowsTheStoredFlagFromHostCallbacks)
{
    GameFixture f;
    f.load("MainMenu");
    EXPECT_TRUE(f.runtime().deliverHostCallback({"DengLu", "LoginSetTrue", std::nullopt}));
    EXPECT_FALSE(f.shown("Canvas/DengLuPanel"));
    f.frame();
    EXPECT_TRUE(f.shown("Canvas/DengLuPanel"));
    EXPECT_TRUE(f.runtime().deliverHostCallback({"DengLu", "QQCallBack", std::nullopt}));
    EXPECT_FALSE(f.shown("Canvas/DengLuPanel")); // at once
    EXPECT_EQ(f.stored("denglu"), 0);
    f.runtime().settings().setInt("denglu", 2);
    // The panel was hidden by the callback above, so it is shown by hand; if a stored 2 were
    // treated like 0, the three frames would hide it again.
    f.object("Canvas/DengLuPanel").setActive(true);
    f.frame(3);
    EXPECT_TRUE(f.shown("Canvas/DengLuPanel")); // other values leave it as it is
    // A callback addressed to an object name the scene doesn't have is reported by a false return.
    EXPECT_FALSE(f.runtime().deliverHostCallback({"Nobody", "LoginSetTrue", std::nullopt}));
}

// The start-up scene has no login panel: an early answer is still stored, with nothing to hide.
TEST(StartUp, LoginAnswerDuringTheSplashIsStored)
{
    GameFixture f;
    f.load("StartUp");
    // Starts from 1 because a value that was never stored also reads as 0; only this way does the
    // 0 below prove that the callback wrote it.
    f.runtime().settings().setInt("denglu", 1);
    EXPECT_TRUE(f.runtime().deliverHostCallback({"DengLu", "QQCallBack", std::nullopt}));
    EXPECT_EQ(f.stored("denglu"), 0);
    for (const auto& line : f.runtime().log().lines())
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

// Just "1" and the key K bring up the other caption; "0", an unknown "2" and an empty answer all
// end with the ordinary one.
TEST(StartUp, ChannelCaptionFollowsTheHostsAnswerAndTheKeyK)
{
    const struct {
        const char* answer; // null: the key K
        const char* caption;
    } cases[] = {{"1", "更多精彩"}, {"0", "联系客服"}, {"2", "联系客服"}, {"", "联系客服"}, {nullptr, "更多精彩"}};
    for (const auto& c : cases) {
        GameFixture f;
        f.runtime().settings().setInt("quroNext", 1); // the main menu panel hidden: answers still arrive
        f.load("MainMenu");
        EXPECT_EQ(f.hostCalls().front(), "Init");
        // Gives the label a known text first, so the "1" and K cases pass only if something really
        // changes it.
        f.object("Canvas/mainMenu/Column/Kefu/Label").getComponent<engine::Text>()->setText("联系客服");
        // Tests the pointer, not the text: the "" case is still delivered, as an empty argument,
        // and only nullptr goes to the key.
        if (c.answer) {
            EXPECT_TRUE(f.runtime().deliverHostCallback({"InitQuDao", "InitCallBack", std::string(c.answer)}));
        } else {
            f.runtime().input().press("K");
            f.frame();
        }
        EXPECT_EQ(f.object("Canvas/mainMenu/Column/Kefu/Label").getComponent<engine::Text>()->text(), c.caption)
            << (c.answer ? c.answer : "K");
    }
}

TEST(StartUp, ServiceAndLoginButtonsLogAndCallTheHost)
{
    // Button and host call may differ in case alone, as with the button QQdengLu and the call
    // QQdenglu, so the two columns can't be merged.
    const struct {
        const char* button;
        const char* log;
        const char* call;
    } cases[] = {{"Kefu", "联系客服", "KeFu"},
                 {"YinSi", "隐私政策", "YinSi"},
                 {"QQdengLu", "QQ登录", "QQdenglu"},
                 {"WeiXindengLu", "微信登录", "WeiXindenglu"}};
    for (const auto& c : cases) {
        GameFixture f;
        f.load("MainMenu");
        f.object("Canvas/DengLuPanel").setActive(true); // as after the host's LoginSetTrue
        f.click(c.button);
        EXPECT_EQ(f.logCount(c.log), 1u) << c.button;
        // Only the last call is compared, because loading the menu has already made calls such as
        // "Init".
        EXPECT_EQ(f.hostCalls().back(), c.call) << c.button;
    }
}

// Walks the refusal path to its end, then reloads the menu in the same fixture so the stored
// answer carries over, and finally reopens the question to replace the refusal with an agreement.
TEST(StartUp, DisclaimerRecordsTheLastAnswerAndIsAskedOnlyUntilAnswered)
{
    GameFixture f;
    f.load("MainMenu");
    EXPECT_TRUE(f.shown("Canvas/disclaimer"));
    f.click("privacypolicy");
    EXPECT_EQ(f.runtime().service<engine::UrlOpener>().opened(),
              (std::vector<std::string>{"https://colossus.invalid/privacy"}));
    f.click("disclaimer2");
    EXPECT_FALSE(f.shown("Canvas/disclaimer"));
    EXPECT_TRUE(f.shown("Canvas/disclaimer2"));
    f.click("disclaimer2Notagree");
    EXPECT_FALSE(f.shown("Canvas/disclaimer2"));
    EXPECT_TRUE(f.shown("Canvas/warning"));
    EXPECT_EQ(f.stored("disclaimerdone"), 0); // nothing stored yet
    f.click("warningNotagree");
    EXPECT_FALSE(f.shown("Canvas/warning"));
    EXPECT_EQ(f.stored("disclaimerdone"), 1);
    EXPECT_EQ(f.stored("disclaimerno"), 1);
    EXPECT_EQ(f.stored("disclaimeryes"), 0);

    f.load("MainMenu");
    EXPECT_FALSE(f.shown("Canvas/disclaimer")); // answered: not asked again
    // This button opens the question even though an answer is stored; only the automatic showing
    // at load depends on disclaimerdone.
    f.click("Showdisclaimer");
    f.click("disclaimer2");
    f.click("disclaimer2Notagree");
    f.click("warningAgree"); // a refusal turned into an agreement
    EXPECT_EQ(f.stored("disclaimeryes"), 1);
    EXPECT_EQ(f.stored("disclaimerno"), 0);
    for (const char* path : {"Canvas/disclaimer", "Canvas/disclaimer2", "Canvas/warning"})
        EXPECT_FALSE(f.shown(path)) << path;
}

// Names are matched exactly: "Agree" stores an agreement, while "agree" and the empty name store
// nothing.
TEST(StartUp, DisclaimerAnswersByNameAndIgnoresOthers)
{
    const struct {
        const char* name;
        const char* hides;
        const char* shows;
        int yes, no; // stored afterwards; -1: nothing stored
    } cases[] = {
        {"Agree", "Canvas/disclaimer", nullptr, 1, 0},
        {"disclaimer2Agree", "Canvas/disclaimer2", nullptr, 1, 0},
        {"warningNotagree", "Canvas/warning", nullptr, 0, 1},
        {"Showdisclaimer", nullptr, "Canvas/disclaimer", -1, -1},
        {"agree", nullptr, nullptr, -1, -1},
        {"", nullptr, nullptr, -1, -1},
    };
    for (const auto& c : cases) {
        GameFixture f;
        f.load("MainMenu");
        // Each panel starts in the state opposite to the expected change: all hidden when the case
        // should show one, otherwise all visible so that hiding can be seen.
        for (const char* p : {"Canvas/disclaimer", "Canvas/disclaimer2", "Canvas/warning"})
            f.object(p).setActive(c.shows == nullptr);
        auto& d = *f.object("Disclaimer").getComponent<game::DisclaimerHandler>();
        d.OnButton(c.name);
        if (c.hides) {
            EXPECT_FALSE(f.shown(c.hides)) << c.name;
        }
        if (c.shows) {
            EXPECT_TRUE(f.shown(c.shows)) << c.name;
        }
        // For -1 the expected values all become 0, which is how unset entries read: Showdisclaimer
        // gives done 0, yes max(-1, 0) = 0 and no 0.
        EXPECT_EQ(f.stored("disclaimerdone"), c.yes < 0 ? 0 : 1) << c.name;
        EXPECT_EQ(f.stored("disclaimeryes"), std::max(c.yes, 0)) << c.name;
        EXPECT_EQ(f.stored("disclaimerno"), std::max(c.no, 0)) << c.name;
    }
}

TEST(StartUp, APlayerGoesFromLaunchThroughTheShopIntoLevelThree)
{
    GameFixture f;
    // Stored before the first scene loads, so that level 3 is already open to the player when the
    // menu comes up.
    f.runtime().settings().setInt("LevelsUnlocked", 3);
    f.load("StartUp");
    f.frame(61);
    ASSERT_EQ(f.scene(), "MainMenu");
    f.click("Agree");
    f.click("Play");
    f.click("Next");
    f.click("Level3");
    EXPECT_TRUE(f.shown("Canvas/loading"));
    f.frame(60);
    EXPECT_EQ(f.scene(), "MainMenu"); // the loading screen holds for 1.5 s
    // 60 + 40 frames make about 1.67 s, past the 1.5 s hold.
    f.frame(40);
    ASSERT_EQ(f.scene(), "GamePlay");
    EXPECT_EQ(game::StaticClass::of(f.runtime()).levelIndex, 3);
    EXPECT_EQ(game::StaticClass::of(f.runtime()).characterIndex, 1);
    EXPECT_TRUE(f.shown("Level3"));
    EXPECT_FALSE(f.shown("Level1"));
    EXPECT_TRUE(f.shown("Canvas/objectiveScreen"));
}

// The channel is set up once a launch; coming back to the menu from a level keeps the host's caption.
TEST(StartUp, TheChannelIsSetUpOnceALaunchAndItsCaptionOutlivesEveryReturnToTheMenu)
{
    GameFixture f;
    auto initCalls = [&] {
        // Kept in a local so that begin() and end() come from one and the same vector.
        auto calls = f.hostCalls();
        return std::count(calls.begin(), calls.end(), std::string("Init"));
    };
    // Finds the label afresh on each call, since the scene is loaded anew between calls and a kept
    // reference would belong to the old one.
    auto caption = [&] { return f.object("Canvas/mainMenu/Column/Kefu/Label").getComponent<engine::Text>()->text(); };
    f.load("StartUp");
    f.frame(61);
    ASSERT_EQ(f.scene(), "MainMenu");
    EXPECT_EQ(initCalls(), 1);
    EXPECT_TRUE(f.runtime().deliverHostCallback({"InitQuDao", "InitCallBack", std::string("1")}));
    EXPECT_EQ(caption(), "更多精彩");
    testing_support::tap(f, "Agree");
    // The second trip catches a caption or a set-up mark that survives one return but not the
    // next.
    for (int trip = 1; trip <= 2; ++trip) {
        testing_support::tap(f, "Play");
        testing_support::tap(f, "Next");
        testing_support::tap(f, "Level1");
        f.frame(100);
        ASSERT_EQ(f.scene(), "GamePlay") << trip;
        testing_support::tap(f, "ObjectiveOK");
        testing_support::tap(f, "Pause");
        testing_support::tap(f, "Home"); // through the start-up scene
        // Home leads through the start-up scene, so its one-second wait has to pass again before
        // the menu is there.
        f.frame(62);
        ASSERT_EQ(f.scene(), "MainMenu") << trip;
        EXPECT_EQ(initCalls(), 1) << "after return " << trip;
        EXPECT_EQ(caption(), "更多精彩") << "after return " << trip;
    }
}
