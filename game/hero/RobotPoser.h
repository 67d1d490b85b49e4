// Poses the robot's jointed model from its animator: a walk cycle that follows the speed, a crouch
// and fling for attacks, a tuck for jumps. Looks only; it changes nothing the game counts.
//
// Over those bare poses it lays the weight: the walk's bob and sway, and the jump's and the slam's wind-up,
// overshoot and settle. Only while nothing that strikes rides on the pose: a punch's or a kick's state, the
// kick's window, the gun out. Then the bare poses alone, as the strikes have always met them.
#pragma once

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"

namespace engine {
class Animator;
}

namespace game {

class RobotPoser : public engine::Behaviour<RobotPoser> {
public:
    static constexpr std::string_view className = "RobotPoser";
    static void reflect(engine::ClassInfo&) {}
    // Steps a second at full speed.
    float stride = 1.6f;
    // The weight over the bare poses (StrikePoser's too); off, the bare poses only.
    bool flourish = true;
    void LateUpdate() override;

    // Whether a pose may now move what the bare one holds still: nothing that strikes rides on it.
    bool free(engine::Animator& animator);

private:
    // What the bare poses never move, as it was before the weight moved it.
    static constexpr int kKept = 5;
    void keep(bool weighted);
    float phase_ = 0.0f;
    float idle_ = 0.0f;
    bool weighted_ = false;
    bool inAttack_ = false, throwing_ = false; // an attack's state that throws the fireball, not the slam
    glm::vec3 keptAt_[kKept];
    glm::quat kept_[kKept];
};

} // namespace game
