// The keys of the hero's actions, shown beside the play for a player on a keyboard: while the on-screen
// controls are away and play runs, in the form the hero is in, with the keys in force now (rebinding shows at once).
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class OnScreenControls;

class KeyHints : public engine::Behaviour<KeyHints> {
public:
    static constexpr std::string_view className = "KeyHints";
    static void reflect(engine::ClassInfo& info);

    // Rows named "Hint" and their action's id, each with a "Key" text (the key) and a label of its own.
    std::vector<engine::Ref<engine::GameObject>> robotRows;
    std::vector<engine::Ref<engine::GameObject>> helicopterRows;
    engine::Ref<OnScreenControls> touch;
    engine::Ref<engine::GameObject> RobotCanvas; // active while the hero is the robot

    void Update() override;
    bool shown() const noexcept { return shown_; }

private:
    bool shown_ = false;
};

} // namespace game
