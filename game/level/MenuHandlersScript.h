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

    void Pause();
    void SettingsButton();
    void Resume();
    void Restart();
    void Home();
};

} // namespace game
