// The window losing its focus during play shows the pause panel, so the player comes back to a paused game
// that says so rather than to a picture that does not move.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class MenuHandlersScript;

class FocusPause : public engine::Behaviour<FocusPause> {
public:
    static constexpr std::string_view className = "FocusPause";
    static void reflect(engine::ClassInfo&) {}

    engine::Ref<MenuHandlersScript> menu;

    void Update() override;
};

} // namespace game
