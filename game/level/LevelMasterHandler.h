// The gameplay scene's level master: shows the chosen level under its objective, pays the win.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Widgets.h"

namespace game {

class LevelMasterHandler : public engine::Behaviour<LevelMasterHandler> {
public:
    static constexpr std::string_view className = "LevelMasterHandler";
    static void reflect(engine::ClassInfo& info);

    std::vector<std::string> objectiveStatements;
    engine::Ref<engine::GameObject> levelWin;
    engine::Ref<engine::GameObject> objectiveScreen;
    engine::Ref<engine::Text> objectiveStatement;
    std::vector<engine::Ref<engine::GameObject>> levels;

    void Start() override;
    // As many as the level data holds, numbered from 1.
    int levelCount() const { return static_cast<int>(levels.size()); }
    // Shows the chosen level's group and its objective, and stops time until the objective's OK.
    void LoadNextLevel();
    // Stops time, shows the win panel, pays 100 coins and unlocks the next level, if there is one.
    void LevelWinFunction();
};

} // namespace game
