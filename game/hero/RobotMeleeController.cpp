// Robot melee controller.
#include "game/hero/RobotMeleeController.h"

#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "game/core/Controls.h"
#include "game/hero/FireManagerScript.h"
#include "game/hero/MeleeAim.h"
#include "game/hero/MeleeStrikes.h"
#include "game/core/AnimatorParams.h"

namespace game {

// Passes the kit controller's jump, punch and fire hooks on to the rest of the hero: through flags
// on shared handlers, through the animator, and through MeleeAim on the same object. Registration
// adds nothing to what the kit registers.
void RobotMeleeController::reflect(engine::ClassInfo& info) { kits::MeleeController::reflect(info); }

void RobotMeleeController::jumpStarted() { JumpHandler::shared(runtime()).JumpHappened = true; }

void RobotMeleeController::punchStarted(bool touch)
{
    PunchHandler::shared(runtime()).PunchOccured = true;
    if (!touch)
        logInfo("Punch is True");
    // A press in the middle of a punch throws a new one rather than being lost in the old.
    if (animator().currentState(0).isName(punchState))
        animator().play(punchState);
    if (auto aim = getComponent<MeleeAim>())
        aim->strike(MeleeAim::Strike::Punch);
}

void RobotMeleeController::fireInput()
{
    if (controls::pressed(runtime(), controls::Act::ShootOn))
        animator().play("Fire");
    // Taking the request clears it, so one StartShooting is answered once, and it wins when
    // AnimationEnd is set too. AnimationEnd leaves firing as it was; here it drops only on a pass
    // with neither flag set.
    if (FireManagerScript::shared(runtime()).StartShooting) {
        firing = true;
        animator().setBool(params::FireFalse, false);
        FireManagerScript::shared(runtime()).StartShooting = false;
    } else if (FireManagerScript::shared(runtime()).AnimationEnd) {
        animator().setBool(params::FireFalse, true);
    } else {
        firing = false;
    }
}

} // namespace game
