// The stars bar's one reward: a kill, a shot police car, a blow on an enemy.
#pragma once

namespace engine {
class Runtime;
}

namespace game {

inline constexpr float kStarsReward = 0.04f;

// Raises the stars bar of the scene's vitals handler (tagged "HealthHandler") by one reward.
void rewardStars(engine::Runtime& rt);

} // namespace game
