// Poses the robot's jointed model from its animator: a walk cycle that follows the speed, a crouch
// and fling for attacks, a tuck for jumps. Looks only; it changes nothing the game counts.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class RobotPoser : public engine::Behaviour<RobotPoser> {
public:
    static constexpr std::string_view className = "RobotPoser";
    static void reflect(engine::ClassInfo&) {}
    // Steps a second at full speed.
    float stride = 1.6f;
    void LateUpdate() override;

private:
    float phase_ = 0.0f;
};

} // namespace game
