// Pause panel operations; Restart and Home leave through the start-up scene.
#include "game/level/MenuHandlersScript.h"

#include <utility>

#include "engine/messages/Fields.h"
#include "engine/runtime/Runtime.h"
#include "game/host/HostActivity.h"
#include "game/level/TimeStop.h"

namespace game {

void MenuHandlersScript::reflect(engine::ClassInfo& info)
{
    info.method<&MenuHandlersScript::Pause>("Pause")
        .method<&MenuHandlersScript::SettingsButton>("SettingsButton")
        .method<&MenuHandlersScript::CloseSettings>("CloseSettings")
        .method<&MenuHandlersScript::Resume>("Resume")
        .method<&MenuHandlersScript::Restart>("Restart")
        .method<&MenuHandlersScript::Home>("Home")
        .field("PausePanel", &MenuHandlersScript::PausePanel)
        .field("SettingsPanel", &MenuHandlersScript::SettingsPanel)
        .optional();
}

void MenuHandlersScript::Pause()
{
    // Over the objective, a message, the settings or a result the game is already stopped, and only their own
    // controls go on from there.
    if (TimeStop::held(runtime()))
        return;
    runtime().time().setTimeScale(0.0f);
    PausePanel->setActive(true);
    logInfo("暂停插屏");
    HostActivityCall(runtime(), "OnPauseCha");
}

void MenuHandlersScript::SettingsButton()
{
    engine::GameObject* settings = SettingsPanel.tryGet();
    if (!settings || !settings->activeSelf())
        playOnAfterSettings_ = runtime().time().timeScale() > 0.0f && !TimeStop::held(runtime());
    runtime().time().setTimeScale(0.0f);
}

void MenuHandlersScript::CloseSettings()
{
    SettingsPanel->setActive(false);
    // Opened from play, play goes on; opened over a state that stops the game, that state stands as it was.
    if (std::exchange(playOnAfterSettings_, false) && !TimeStop::held(runtime()))
        runtime().time().setTimeScale(1.0f);
}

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
