// Pause by key.
#include "game/level/PauseKey.h"

#include "engine/input/Input.h"
#include "engine/messages/Fields.h"
#include "engine/runtime/Runtime.h"
#include "game/core/Controls.h"
#include "game/level/MenuHandlersScript.h"
#include "game/menus/SettingsHandler.h"

namespace game {

void PauseKey::reflect(engine::ClassInfo& info) { info.field("SettingsPanel", &PauseKey::SettingsPanel); }

void PauseKey::Update()
{
    if (SettingsHandler::shared(runtime()).Listening || !controls::pressed(runtime(), controls::Act::Pause))
        return;
    MenuHandlersScript& pause = *menu;
    if (SettingsPanel.valid() && SettingsPanel->activeSelf()) {
        // As its 关闭 does: back to what it was opened from.
        pause.CloseSettings();
    } else if (pause.PausePanel->activeSelf()) {
        pause.Resume();
    } else if (runtime().time().timeScale() > 0.0f) {
        // Not over the objective, a result or a typed message: those stop time and wait for their own OK.
        pause.Pause();
    }
}

} // namespace game
