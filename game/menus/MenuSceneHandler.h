// The main menu scene's panels: main menu, settings, exit confirmation, character and level screens,
// loading; the menu's host calls, store pages, rewarded coins and the two volume sliders.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class MenuSceneHandler : public engine::Behaviour<MenuSceneHandler> {
public:
    static constexpr std::string_view className = "MenuSceneHandler";
    static void reflect(engine::ClassInfo& info);

    engine::Ref<engine::GameObject> mainMenu;
    engine::Ref<engine::GameObject> exitScreen;
    engine::Ref<engine::GameObject> levelScreen;
    engine::Ref<engine::GameObject> loading;
    engine::Ref<engine::GameObject> settings;
    engine::Ref<engine::GameObject> characterScreen;
    engine::Ref<engine::GameObject> volumeSlider;
    engine::Ref<engine::GameObject> musicSlider;
    engine::AudioClipRef buttonSound;
    engine::Ref<engine::GameObject> characterPreview;

    void Start() override;
    void Update() override;

    // Compares the button's name exactly with a fixed list; other names only click.
    void OnButton(const std::string& name);
    void OnLevelButton(int32_t number);
    void NextQuro();
    void RewardVideoFunction();
    void RewardCoins();

private:
    void openPage(std::string_view url);
};

} // namespace game
