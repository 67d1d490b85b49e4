// The robot hero's melee controller: the kit's controller with the slam arming at a jump's start,
// the punch flag, and the fire hook that tells the animator about shooting mode.
#pragma once

#include "kits/melee/MeleeController.h"

namespace game {

class RobotMeleeController : public engine::Behaviour<RobotMeleeController, kits::MeleeController> {
public:
    static constexpr std::string_view className = "RobotMeleeController";
    static void reflect(engine::ClassInfo& info);

protected:
    void jumpStarted() override;
    void punchStarted(bool touch) override;
    void fireInput() override;
};

} // namespace game
