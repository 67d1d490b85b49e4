// Buttons of the objective screen and the result panels, and the in-game sound sliders.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Widgets.h"

namespace game {

class GameMenuHandler : public engine::Behaviour<GameMenuHandler> {
public:
    static constexpr std::string_view className = "GameMenuHandler";
    static void reflect(engine::ClassInfo& info);

    engine::Ref<engine::GameObject> objectiveScreen;
    engine::Ref<engine::Slider> volume;
    engine::Ref<engine::Slider> music;
    engine::Ref<engine::GameObject> env;
    // The object whose audio plays the gameplay music, which follows the music slider; may be unset.
    engine::Ref<engine::GameObject> gameMusic;

    void Start() override;
    void Update() override;
    // Compares the button's name exactly with a fixed list; other names do nothing.
    void OnButton(const std::string& name);

private:
    void followSliders();
};

} // namespace game
