// Pause panel operations; Restart and Home leave through the start-up scene.
#include "game/level/MenuHandlersScript.h"

#include "engine/messages/Fields.h"
#include "engine/runtime/Runtime.h"
#include "game/host/HostActivity.h"

namespace game {

// Pausing sets the time scale to 0, and each way out sets it back to 1. Resume only hides the
// panel, while Restart and Home both load scene 0, Home also telling the host.
void MenuHandlersScript::reflect(engine::ClassInfo& info)
{
    info.method<&MenuHandlersScript::Pause>("Pause")
        .method<&MenuHandlersScript::SettingsButton>("SettingsButton")
        .method<&MenuHandlersScript::Resume>("Resume")
        .method<&MenuHandlersScript::Restart>("Restart")
        .method<&MenuHandlersScript::Home>("Home")
        .field("PausePanel", &MenuHandlersScript::PausePanel);
}

void MenuHandlersScript::Pause()
{
    runtime().time().setTimeScale(0.0f);
    PausePanel->setActive(true);
    logInfo("暂停插屏");
    // Called last, so a failure raised by the host leaves the game already paused with its panel
    // open.
    HostActivityCall(runtime(), "OnPauseCha");
}

void MenuHandlersScript::SettingsButton() { runtime().time().setTimeScale(0.0f); }

void MenuHandlersScript::Resume()
{
    runtime().time().setTimeScale(1.0f);
    PausePanel->setActive(false);
}

void MenuHandlersScript::Restart()
{
    runtime().time().setTimeScale(1.0f);
    runtime().scenes().load(0);
}

void MenuHandlersScript::Home()
{
    // Undoes the stop made by Pause before the scene is left.
    runtime().time().setTimeScale(1.0f);
    runtime().scenes().load(0);
    HostActivityCall(runtime(), "BackMainCha");
}

} // namespace game
