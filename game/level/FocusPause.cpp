// Pause on focus loss.
#include "game/level/FocusPause.h"

#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "game/level/MenuHandlersScript.h"

namespace game {

void FocusPause::Update()
{
    // Only running play: the objective, a result or a typed message has stopped time and waits already.
    if (!runtime().input().focusLost() || runtime().time().timeScale() <= 0.0f)
        return;
    MenuHandlersScript& pause = *menu;
    if (!pause.PausePanel->activeSelf())
        pause.Pause();
}

} // namespace game
