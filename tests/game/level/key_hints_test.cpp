// The keys of the actions beside the play: for a keyboard player, in the keys in force, in the language shown,
// and off when the player turns them off.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/Settings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerRouter.h"
#include "game/core/Controls.h"
#include "game/core/Language.h"
#include "game/core/StoredKeys.h"
#include "tests/support/GameFixture.h"

namespace {

using game::controls::Act;
using testing_support::GameFixture;

const char* kPunchRow = "Canvas/KeyHints/HintPunch";

// In play, the level's message read, with the player's last input from the keyboard or a finger.
void play(GameFixture& g, bool touch)
{
    g.playLevel(1);
    g.click("ObjectiveOK");
    g.confirmMission();
    if (touch) {
        auto& pointers = g.rt->service<engine::PointerRouter>();
        pointers.fingerDown(3, {5, 5});
        pointers.fingerUp(3, {5, 5});
    } else {
        g.rt->input().press("W");
    }
    g.frame(2);
}

std::string shownText(GameFixture& g, const std::string& path)
{
    return g.object(path).getComponent<engine::Text>()->shown();
}

bool drawn(GameFixture& g, const std::string& path)
{
    return g.rt->service<engine::UiSystem>().rectOf(*g.object(path).getComponent<engine::UiRect>()).w > 0;
}

TEST(KeyHints, ShownToAKeyboardPlayerUnlessTurnedOff)
{
    const struct {
        bool touch;
        int stored; // KeyHintsOff
        bool shown;
    } cases[] = {{false, 0, true}, {true, 0, false}, {false, 1, false}, {true, 1, false}};
    for (const auto& c : cases) {
        GameFixture g;
        g.rt->settings().setInt(std::string(game::keys::KeyHintsOff), c.stored);
        play(g, c.touch);
        EXPECT_EQ(g.shown(kPunchRow), c.shown) << c.touch << " " << c.stored;
        if (c.shown) {
            EXPECT_TRUE(drawn(g, kPunchRow));
            EXPECT_EQ(shownText(g, std::string(kPunchRow) + "/Key"), game::controls::key(*g.rt, Act::Punch));
            EXPECT_FALSE(g.shown("Canvas/KeyHints/HintHeliFire")) << "the helicopter's keys while the robot walks";
        }
    }
}

// The settings panel's option turns them off and on again, and the choice is stored.
TEST(KeyHints, TheOptionTurnsThemOffAndOn)
{
    GameFixture g;
    play(g, false);
    ASSERT_TRUE(g.shown(kPunchRow));
    g.click("SettingsButton");
    g.frame();
    EXPECT_FALSE(g.shown(kPunchRow)) << "over the settings, which stop play";
    g.click("KeyHintsOff");
    EXPECT_EQ(g.stored(std::string(game::keys::KeyHintsOff)), 1);
    g.click("Resume"); // the settings panel's close
    g.frame();
    EXPECT_FALSE(g.shown(kPunchRow));
    g.click("SettingsButton");
    g.click("KeyHintsOff");
    g.click("Resume");
    g.frame();
    EXPECT_TRUE(g.shown(kPunchRow));
}

// A rebound key is the key the hint shows; the action's name reads in the language chosen.
TEST(KeyHints, ShowTheKeyInForceInTheLanguageShown)
{
    GameFixture g;
    g.rt->settings().setInt(std::string(game::keys::Language), game::language::English);
    play(g, false);
    EXPECT_EQ(shownText(g, std::string(kPunchRow) + "/Label"), "Punch");
    g.click("SettingsButton");
    g.click("KeysTab");
    g.click("BindPunch");
    g.rt->input().press("Y");
    g.frame(2);
    g.click("Resume"); // the settings panel's close
    g.frame(2);
    EXPECT_EQ(shownText(g, std::string(kPunchRow) + "/Key"), "Y");
    g.click("SettingsButton");
    g.click("OptionsTab");
    g.click("Language"); // English -> both
    g.click("Language"); // -> Chinese
    g.click("Resume");
    g.frame();
    EXPECT_EQ(shownText(g, std::string(kPunchRow) + "/Label"), "拳");
}

} // namespace
