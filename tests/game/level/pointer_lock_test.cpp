// The mouse is held in the window only while a desktop player plays: not over a panel, not after a touch,
// not while the on-screen controls show, and not once the gameplay scene is gone.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/PointerRouter.h"
#include "game/level/OnScreenControls.h"
#include "tests/support/GameFixture.h"

namespace {

using testing_support::GameFixture;

struct Play : GameFixture {
    Play(int onScreen = 0)
    {
        rt->settings().setInt(std::string(game::OnScreenControls::kSetting), onScreen);
        playLevel(1);
        click("ObjectiveOK");
        confirmMission();
        rt->input().press("W"); // a desktop player
        frame(2);
    }
    bool locked() { return rt->input().pointerLock(); }
};

TEST(PointerLock, HeldWhileADesktopPlayerPlaysAndLetGoForPanelsAndTouch)
{
    Play p;
    EXPECT_TRUE(p.locked());
    p.click("Pause");
    p.frame();
    EXPECT_FALSE(p.locked()) << "the pause panel needs the pointer";
    p.click("Resume");
    p.frame(2);
    EXPECT_TRUE(p.locked());
    auto& pointers = p.rt->service<engine::PointerRouter>();
    pointers.fingerDown(1, {5, 5});
    pointers.fingerUp(1, {5, 5});
    p.frame(2);
    EXPECT_FALSE(p.locked()) << "a touch player needs the on-screen controls";
    p.rt->input().press("W");
    p.frame(2);
    ASSERT_TRUE(p.locked());
    ASSERT_TRUE(p.rt->scenes().load("MainMenu"));
    p.frame();
    EXPECT_FALSE(p.locked()) << "the menus need the pointer";
}

TEST(PointerLock, NeverWhileTheOnScreenControlsAreAlwaysShown)
{
    Play p(game::OnScreenControls::Always);
    EXPECT_FALSE(p.locked());
}

} // namespace
