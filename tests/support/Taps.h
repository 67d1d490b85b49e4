// Taps and keys as the window delivers them: a finger down and up at a control's centre through the pointer
// router, so whatever covers the control there takes the tap instead.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/VirtualControls.h"
#include "engine/ui/Widgets.h"
#include "tests/support/GameFixture.h"

namespace testing_support {

inline bool isControl(const engine::GameObject& o)
{
    return o.getComponent<engine::Button>() || o.getComponent<engine::Slider>() ||
           o.getComponent<engine::VirtualButton>() || o.getComponent<engine::VirtualJoystick>();
}

// Every control a finger can reach now: laid out on the screen and on top at its own centre.
inline std::vector<engine::GameObject*> reachableControls(engine::Runtime& rt)
{
    auto& ui = rt.service<engine::UiSystem>();
    std::vector<engine::GameObject*> out;
    for (const auto& item : ui.layout())
        if (isControl(*item.object) && item.screen.w > 0 && item.screen.h > 0 &&
            ui.controlAt(item.screen.center()) == item.object)
            out.push_back(item.object);
    return out;
}

inline engine::ScreenRect screenRect(engine::Runtime& rt, engine::GameObject& o)
{
    return rt.service<engine::UiSystem>().rectOf(*o.getComponent<engine::UiRect>());
}

// A finger down, one frame, and up at the control's centre, then a frame.
inline void tapAt(GameFixture& f, glm::vec2 at, int finger = 7)
{
    auto& pointers = f.runtime().service<engine::PointerRouter>();
    pointers.fingerDown(finger, at);
    f.frame();
    pointers.fingerUp(finger, at);
    f.frame();
}

inline void tapControl(GameFixture& f, engine::GameObject& control) { tapAt(f, screenRect(f.runtime(), control).center()); }

// Taps the one shown control of that name; fails when none is reachable or another control covers it.
inline void tap(GameFixture& f, const std::string& name)
{
    std::vector<engine::GameObject*> found;
    for (const auto& item : f.runtime().service<engine::UiSystem>().layout())
        if (item.object->name() == name && isControl(*item.object))
            found.push_back(item.object);
    ASSERT_EQ(found.size(), 1u) << "shown controls named " << name;
    auto& ui = f.runtime().service<engine::UiSystem>();
    ASSERT_EQ(ui.controlAt(screenRect(f.runtime(), *found[0]).center()), found[0]) << name << " is covered";
    tapControl(f, *found[0]);
}

// A key down for one frame and up in the next, as a key press in the window.
inline void pressKey(GameFixture& f, const std::string& key)
{
    f.runtime().input().press(key);
    f.frame();
    f.frame();
}

} // namespace testing_support
