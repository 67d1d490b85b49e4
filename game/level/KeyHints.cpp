// Key hints beside the play.
#include "game/level/KeyHints.h"

#include "engine/messages/Fields.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Widgets.h"
#include "game/core/Controls.h"
#include "game/core/StoredKeys.h"
#include "game/level/OnScreenControls.h"

namespace game {

// Shows the hint rows for the hero's present form and writes the key in force into each. Update
// works it all out again every frame and hides the other form's rows, so a change of form, setting
// or binding needs no notice from elsewhere.
void KeyHints::reflect(engine::ClassInfo& info)
{
    info.field("robotRows", &KeyHints::robotRows)
        .field("helicopterRows", &KeyHints::helicopterRows)
        .field("RobotCanvas", &KeyHints::RobotCanvas);
}

void KeyHints::Update()
{
    const OnScreenControls* controls = touch.tryGet();
    // Not over a panel that stops play: nothing there is worked by the hero's keys.
    shown_ = runtime().settings().getInt(keys::KeyHintsOff) != 1 && !(controls && controls->shown()) &&
             runtime().time().timeScale() > 0.0f;
    // With no RobotCanvas set, the hero counts as the robot.
    const bool robot = !RobotCanvas.valid() || RobotCanvas->activeSelf();
    auto show = [&](std::vector<engine::Ref<engine::GameObject>>& rows, bool on) {
        for (auto& r : rows) {
            engine::GameObject* row = r.tryGet();
            if (!row)
                continue;
            row->setActive(on);
            const std::string& name = row->name();
            // A row named "HintJump" gives the id "Jump". Hidden rows skip the lookup, and a row
            // without the prefix or a known id is still shown, with its text left alone.
            const controls::Binding* b = on && name.rfind("Hint", 0) == 0 ? controls::byId(name.substr(4)) : nullptr;
            if (!b)
                continue;
            const auto now = controls::keys(runtime(), b->act);
            if (engine::GameObject* key = row->findChild("Key"); key && !now.empty())
                key->getComponent<engine::Text>()->setText(std::string(now.front().name));
        }
    };
    show(robotRows, shown_ && robot);
    show(helicopterRows, shown_ && !robot);
}

} // namespace game
