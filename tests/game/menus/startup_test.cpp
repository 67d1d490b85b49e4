// Start-up: the login request and the hand-over to the main menu, with and without a host.
#include <gtest/gtest.h>

#include "tests/game/GameFixture.h"

using testing_support::GameFixture;

TEST(StartUp, AsksForALoginAndOpensTheMainMenuOneSecondLater)
{
    for (std::string host : {"record", "none"}) {
        GameFixture f(host);
        f.load("StartUp");
        EXPECT_EQ(f.logCount("登录方法接收"), 1u) << host;
        if (host == "record") {
            EXPECT_EQ(f.hostCalls(), (std::vector<std::string>{"Login"}));
        }
        f.frame(59);
        EXPECT_EQ(f.scene(), "StartUp") << host;
        f.frame(2);
        EXPECT_EQ(f.scene(), "MainMenu") << host;
        f.frame();
        EXPECT_FALSE(f.shown("Canvas/DengLuPanel")) << host;
    }
}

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
    f.object("Canvas/DengLuPanel").setActive(true);
    f.frame(3);
    EXPECT_TRUE(f.shown("Canvas/DengLuPanel")); // other values leave it as it is
    EXPECT_FALSE(f.runtime().deliverHostCallback({"Nobody", "LoginSetTrue", std::nullopt}));
}
