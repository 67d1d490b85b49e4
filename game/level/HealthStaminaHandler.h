// The hero's four vital bars: regeneration and decay, the loss when one runs empty, revive and reset.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Widgets.h"

namespace game {

class HealthStaminaHandler : public engine::Behaviour<HealthStaminaHandler> {
public:
    static constexpr std::string_view className = "HealthStaminaHandler";
    static void reflect(engine::ClassInfo& info);

    engine::Ref<engine::Image> HealthBar;
    engine::Ref<engine::Image> StaminaBar;
    engine::Ref<engine::Image> ExpBar;
    engine::Ref<engine::Image> Stars;
    engine::Ref<engine::GameObject> GameOverPanel;
    bool healthCalled = false;
    bool StaminaCalled = false;
    bool ExpCalled = false;
    engine::Ref<engine::GameObject> Player;
    engine::Ref<engine::GameObject> PlayerCar;
    engine::Ref<engine::GameObject> PlayerPosition;
    engine::Ref<engine::GameObject> PausePanel;
    engine::AudioClipRef GamePlay;
    engine::Ref<engine::GameObject> MainCamera;
    engine::Ref<engine::GameObject> CarCanvas;
    engine::Ref<engine::GameObject> RobotCanvas;

    void Start() override;
    void Update() override;

    // The revive request: asks the host for a rewarded video.
    void YesAddhealth();
    // The host's answers.
    void AddHealthMethod();
    void NoAddhealth();
    // Puts the hero back at the start in robot form with full bars, clearing enemies and police.
    void ResetScene();
};

} // namespace game
