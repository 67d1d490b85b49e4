// The pause button and the pause panel's operations.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class MenuHandlersScript : public engine::Behaviour<MenuHandlersScript> {
public:
    static constexpr std::string_view className = "MenuHandlersScript";
    static void reflect(engine::ClassInfo& info);

    engine::Ref<engine::GameObject> PausePanel;
    // The settings panel the corner button and the pause panel open; closing it goes back to where it was
    // opened from. Optional: a scene without one only stops time for it.
    engine::Ref<engine::GameObject> SettingsPanel;

    void Pause();
    void SettingsButton();
    void CloseSettings();
    void Resume();
    void Restart();
    void Home();

private:
    bool playOnAfterSettings_ = false;
};

} // namespace game
