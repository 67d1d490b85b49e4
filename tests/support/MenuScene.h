// The main menu scene under test: its handlers, panels and the click counter of the menu camera.
#pragma once

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/platform/UrlOpener.h"
#include "game/menus/CharacterSelectionHandler.h"
#include "game/menus/MenuSceneHandler.h"
#include "tests/support/GameFixture.h"

namespace testing_support {

struct MenuScene : GameFixture {
    explicit MenuScene(std::string host = "record", bool open = true) : GameFixture(std::move(host))
    {
        if (open)
            load("MainMenu");
    }
    game::MenuSceneHandler& menu() { return *object("MenuSceneHandler").getComponent<game::MenuSceneHandler>(); }
    game::CharacterSelectionHandler& shop()
    {
        return *object("Canvas/characterScreen").getComponent<game::CharacterSelectionHandler>();
    }
    uint32_t clicks() { return object("MainCamera").getComponent<engine::AudioSource>()->playCount(); }
    engine::AudioSource& audio(const std::string& path) { return *object(path).getComponent<engine::AudioSource>(); }
    engine::Slider& slider(const std::string& name)
    {
        return *object("Canvas/settings/Box/" + name).getComponent<engine::Slider>();
    }
    std::vector<std::string> pages() { return rt->service<engine::UrlOpener>().opened(); }
    bool locked(int level) { return shown("Canvas/levelScreen/Level" + std::to_string(level) + "/Lock"); }
    // Main menu -> Play -> the shown character's Next: the level screen is up.
    void toLevelScreen()
    {
        click("Play");
        click("Next");
    }
};

} // namespace testing_support
