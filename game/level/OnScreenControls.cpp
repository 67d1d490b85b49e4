// On-screen controls visibility.
#include "game/level/OnScreenControls.h"

#include "engine/input/Input.h"
#include "engine/messages/Fields.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/VirtualControls.h"
#include "engine/ui/Widgets.h"

namespace game {

void OnScreenControls::reflect(engine::ClassInfo& info) { info.field("controls", &OnScreenControls::controls); }

namespace {

bool isControl(const engine::GameObject& g)
{
    return g.getComponent<engine::Button>() || g.getComponent<engine::VirtualButton>() ||
           g.getComponent<engine::VirtualJoystick>();
}

// Each control under `g` (or `g` itself): the marks drawn among them, such as the helicopter's crosshair, stay.
void setShown(engine::GameObject& g, bool show)
{
    if (!isControl(g)) {
        for (engine::GameObject* child : g.children())
            setShown(*child, show);
        return;
    }
    engine::UiGroup* found = g.getComponent<engine::UiGroup>().tryGet();
    engine::UiGroup& group = found ? *found : g.addComponent<engine::UiGroup>();
    if (group.visible == show)
        return;
    group.visible = show;
    // A stick let go of out of sight would keep walking the hero.
    if (auto stick = g.getComponent<engine::VirtualJoystick>(); stick && !show)
        stick->setValue({0.0f, 0.0f});
}

} // namespace

void OnScreenControls::Update()
{
    const int mode = runtime().settings().getInt(kSetting);
    shown_ = mode == Always || (mode != Never && runtime().input().lastDevice() == engine::InputDevice::Touch);
    for (auto& c : controls)
        if (engine::GameObject* g = c.tryGet())
            setShown(*g, shown_);
}

} // namespace game
