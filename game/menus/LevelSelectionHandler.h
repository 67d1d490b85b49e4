// The level screen: each time it is shown, the level buttons that progress has unlocked lose their lock.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class LevelSelectionHandler : public engine::Behaviour<LevelSelectionHandler> {
public:
    static constexpr std::string_view className = "LevelSelectionHandler";
    static void reflect(engine::ClassInfo& info);

    // The ten level buttons, level 1 first; child 1 of each is its lock overlay.
    std::vector<engine::Ref<engine::GameObject>> levels;

    void OnEnable() override;
};

} // namespace game
