// The phone's on-screen controls in the real gameplay scene: when they show, and that a stopping panel covers them.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/input/Input.h"
#include "engine/platform/Settings.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/UiRect.h"
#include "game/level/OnScreenControls.h"
#include "engine/ui/VirtualControls.h"
#include "tests/support/GameFixture.h"

namespace {

using testing_support::GameFixture;

// Where a control is drawn now; empty when it is out of sight.
engine::ScreenRect drawnAt(GameFixture& g, const std::string& path)
{
    return g.rt->service<engine::UiSystem>().rectOf(*g.object(path).getComponent<engine::UiRect>());
}

bool controlsDrawn(GameFixture& g) { return drawnAt(g, "Canvas/RobotCanvas/Joystick").w > 0; }

bool isWithin(const engine::GameObject* o, const engine::GameObject& root)
{
    for (; o; o = o->parent())
        if (o == &root)
            return true;
    return false;
}

TEST(OnScreenControls, ShowAfterATouchOrAsTheSettingSays)
{
    enum class Last { Touch, Key, Mouse };
    const struct {
        int setting;
        Last last;
        bool shown;
    } cases[] = {
        {0, Last::Touch, true},  {0, Last::Key, false},   {0, Last::Mouse, false}, {1, Last::Touch, true},
        {1, Last::Key, true},    {1, Last::Mouse, true},  {2, Last::Touch, false}, {2, Last::Key, false},
        {2, Last::Mouse, false},
    };
    for (const auto& c : cases) {
        GameFixture g;
        g.rt->settings().setInt(std::string(game::OnScreenControls::kSetting), c.setting);
        g.playLevel(1);
        g.click("ObjectiveOK");
        g.frame();
        auto& pointers = g.rt->service<engine::PointerRouter>();
        if (c.last == Last::Touch) {
            pointers.fingerDown(3, {5, 5});
            pointers.fingerUp(3, {5, 5});
        } else if (c.last == Last::Key) {
            g.rt->input().press("W");
        } else {
            pointers.mouseMove({640, 360});
        }
        g.frame(2);
        const std::string what = "setting " + std::to_string(c.setting) + ", last input " + std::to_string(int(c.last));
        EXPECT_EQ(controlsDrawn(g), c.shown) << what;
        EXPECT_EQ(drawnAt(g, "Canvas/TransformButton").w > 0, c.shown) << what;
        // Out of sight they still run: a key still reaches what their controls drive.
        EXPECT_TRUE(g.shown("Canvas/RobotCanvas/Joystick")) << what;
    }
}

TEST(OnScreenControls, HiddenControlsTakeNoClickAndAKeyStillActs)
{
    GameFixture g;
    g.playLevel(1);
    g.click("ObjectiveOK");
        g.frame();
    auto& pointers = g.rt->service<engine::PointerRouter>();
    const glm::vec2 punch = drawnAt(g, "Canvas/RobotCanvas/PunchButton").center();
    ASSERT_TRUE(controlsDrawn(g)) << "a phone's game starts with its controls";
    pointers.mouseMove({640, 360});
    g.frame();
    ASSERT_FALSE(controlsDrawn(g));
    pointers.mouseButton(0, true, punch);
    g.frame();
    // The click itself may punch (a desktop's left button does), but the hidden control takes no part in it.
    EXPECT_FALSE(g.object("Canvas/RobotCanvas/PunchButton").getComponent<engine::VirtualButton>()->pressed())
        << "a click where the hidden punch was";
    pointers.mouseButton(0, false, punch);
    // A finger brings them back, and then the same place punches.
    pointers.fingerDown(1, punch);
    g.frame();
    EXPECT_TRUE(controlsDrawn(g));
    pointers.fingerUp(1, punch);
    pointers.fingerDown(1, punch);
    EXPECT_TRUE(g.rt->input().getButton("Punch"));
    pointers.fingerUp(1, punch);
}

// Every panel that stops play lies over the controls: it is drawn above them and a tap on it never reaches one.
TEST(OnScreenControls, StoppingPanelsCoverThemAndTakeTheirTaps)
{
    for (const char* panel : {"objectiveScreen", "PausePanel", "SettingsPanel", "levelWin", "GameOverPanel", "levelFail"}) {
        GameFixture g;
        g.playLevel(1);
        g.click("ObjectiveOK");
        g.frame();
        engine::GameObject& p = g.object(std::string("Canvas/") + panel);
        p.setActive(true);
        g.frame();
        auto& ui = g.rt->service<engine::UiSystem>();
        const engine::ScreenRect area = ui.rectOf(*p.getComponent<engine::UiRect>());
        int covered = 0;
        for (const auto& item : ui.layout()) {
            if (!isWithin(item.object, g.object("Canvas/RobotCanvas")) || !area.contains(item.screen.center()))
                continue;
            ++covered;
            engine::GameObject* reached = ui.controlAt(item.screen.center());
            EXPECT_TRUE(!reached || isWithin(reached, p))
                << panel << ": a tap on it reaches " << reached->name() << " of the controls";
        }
        EXPECT_GT(covered, 0) << panel << " lies over some controls at 1280x720";
        // Drawn after (over) every control.
        const auto& items = ui.layout();
        size_t panelAt = 0, lastControl = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].object == &p)
                panelAt = i;
            if (isWithin(items[i].object, g.object("Canvas/RobotCanvas")) ||
                isWithin(items[i].object, g.object("Canvas/TransformButton")))
                lastControl = i;
        }
        EXPECT_GT(panelAt, lastControl) << panel;
    }
}

} // namespace
