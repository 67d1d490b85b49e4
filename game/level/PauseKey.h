// The pause action's key and pad button: pauses a running game and resumes a paused one, as II and 继续 do.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class MenuHandlersScript;

class PauseKey : public engine::Behaviour<PauseKey> {
public:
    static constexpr std::string_view className = "PauseKey";
    static void reflect(engine::ClassInfo& info);

    engine::Ref<MenuHandlersScript> menu;
    // Shown over the pause panel's place too; the key closes it as its 关闭 does.
    engine::Ref<engine::GameObject> SettingsPanel;

    void Update() override;
};

} // namespace game
