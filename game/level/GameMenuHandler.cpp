// Result-panel and objective buttons; the ambient sound follows the lower of the two sliders.
#include "game/level/GameMenuHandler.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/messages/Fields.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Runtime.h"
#include "game/core/StaticClass.h"
#include "game/core/StoredKeys.h"
#include "game/core/Tags.h"
#include "game/host/HostActivity.h"
#include "game/level/LevelMasterHandler.h"

namespace game {

// Answers the result and objective buttons by name, and copies the two sliders into StaticClass,
// from which the audio sources take their volumes at the start and every update. Buttons that
// leave the scene set the time scale back to 1 before asking for the next one. Restart and
// Nextquro also call the host activity, after the rest of their work.
void GameMenuHandler::reflect(engine::ClassInfo& info)
{
    info.method<&GameMenuHandler::OnButton>("OnButton")
        .field("objectiveScreen", &GameMenuHandler::objectiveScreen)
        .field("volume", &GameMenuHandler::volume)
        .field("music", &GameMenuHandler::music)
        .field("env", &GameMenuHandler::env)
        .field("gameMusic", &GameMenuHandler::gameMusic);
}

void GameMenuHandler::Start() { followSliders(); }

void GameMenuHandler::Update() { followSliders(); }

void GameMenuHandler::followSliders()
{
    StaticClass::of(runtime()).volume = volume->value();
    StaticClass::of(runtime()).music = music->value();
    // The quieter slider wins: volume 0.8 and music 0.3 give 0.3 here. Both values are read back
    // from StaticClass, so they must be stored first.
    env->getComponent<engine::AudioSource>()->volume = std::min(StaticClass::of(runtime()).volume, StaticClass::of(runtime()).music);
    if (engine::GameObject* player = gameMusic.tryGet())
        player->getComponent<engine::AudioSource>()->volume = StaticClass::of(runtime()).music;
}

void GameMenuHandler::OnButton(const std::string& name)
{
    auto& rt = runtime();
    if (name == "MainMenu") {
        rt.time().setTimeScale(1.0f);
        rt.scenes().load("MainMenu");
    } else if (name == "Restart") {
        rt.time().setTimeScale(1.0f);
        rt.scenes().load("GamePlay");
        logInfo("重新开始插屏");
        // Kept last, since a failed host call is raised again out of this handler; by now the load
        // has been asked for.
        HostActivityCall(rt, "OnRestartCha");
    } else if (name == "Nextquro") {
        rt.time().setTimeScale(1.0f);
        rt.scenes().load("MainMenu");
        rt.settings().setInt(keys::quroNext, 1);
        logInfo("插屏");
        HostActivityCall(rt, "OnNextCha");
    } else if (name == "Next") {
        rt.time().setTimeScale(1.0f);
        // The level master knows how many levels the data holds; after the last, the menu.
        auto controller = rt.findWithTag(tags::GameController);
        const LevelMasterHandler* master = controller ? controller->getComponent<LevelMasterHandler>().tryGet() : nullptr;
        // With 5 levels, index 4 moves to 5 and loads play, while index 5 goes to the menu, as
        // does a missing controller or master.
        if (master && StaticClass::of(runtime()).levelIndex < master->levelCount()) {
            StaticClass::of(runtime()).levelIndex = StaticClass::of(runtime()).levelIndex + 1;
            rt.scenes().load("GamePlay");
        } else {
            rt.scenes().load("MainMenu");
        }
    } else if (name == "ObjectiveOK") {
        rt.time().setTimeScale(1.0f);
        objectiveScreen->setActive(false);
    }
}

} // namespace game
