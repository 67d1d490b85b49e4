// On-screen controls visibility.
#include "game/level/OnScreenControls.h"

#include "engine/messages/Fields.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/VirtualControls.h"

namespace game {

void OnScreenControls::reflect(engine::ClassInfo& info) { info.field("controls", &OnScreenControls::controls); }

void OnScreenControls::Update()
{
    const int mode = runtime().settings().getInt(kSetting);
    const bool show = mode == Always || (mode != Never && runtime().input().lastDevice() == engine::InputDevice::Touch);
    shown_ = show;
    for (auto& c : controls) {
        engine::GameObject* g = c.tryGet();
        if (!g)
            continue;
        engine::UiGroup* found = g->getComponent<engine::UiGroup>().tryGet();
        engine::UiGroup& grp = found ? *found : g->addComponent<engine::UiGroup>();
        if (grp.visible == show)
            continue;
        grp.visible = show;
        // A stick let go of out of sight would keep walking the hero.
        if (!show)
            for (auto* stick : g->getComponentsInChildren<engine::VirtualJoystick>())
                stick->setValue({0.0f, 0.0f});
    }
}

} // namespace game
