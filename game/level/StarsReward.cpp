// The stars reward.
#include "game/level/StarsReward.h"

#include "engine/runtime/Runtime.h"
#include "game/core/Tags.h"
#include "game/level/HealthStaminaHandler.h"

namespace game {

// Finds the handler by its tag on each call and adds kStarsReward, 0.04, to its Stars bar.
void rewardStars(engine::Runtime& rt)
{
    rt.findWithTag(tags::HealthHandler)->getComponent<HealthStaminaHandler>()->Stars->addFill(kStarsReward);
}

} // namespace game
