// The lose panel's choices: offers only the ones that lead on to a level that can still be won and lost.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class HealthStaminaHandler;

class GameOverChoices : public engine::Behaviour<GameOverChoices> {
public:
    static constexpr std::string_view className = "GameOverChoices";
    static void reflect(engine::ClassInfo& info);

    engine::Ref<engine::GameObject> Revive;   // asks for the rewarded video
    engine::Ref<engine::GameObject> Continue; // back to play once the bars are refilled

    void OnEnable() override;
    void Update() override;
    // Resumes a revived hero: the loss is armed again, so a later empty bar ends the level again.
    void ContinuePlay();

private:
    void refresh();
    HealthStaminaHandler& vitals();
};

} // namespace game
