// Scene tags by which the game's components find and classify objects, interned once.
#pragma once

#include "engine/messages/Name.h"

namespace game::tags {

// Gives the game's code one shared set of tag names to search and compare with, instead of string
// literals repeated at each use. The variables are inline, so every source that includes the
// header refers to the same object.
inline const engine::Name Player{"Player"};
inline const engine::Name HealthHandler{"HealthHandler"};
inline const engine::Name GameController{"GameController"};
inline const engine::Name Enemy{"Enemy"};
inline const engine::Name EnemyRobots{"EnemyRobots"};
inline const engine::Name Destroyable{"Destroyable"};
inline const engine::Name Pedestrians{"Pedestrians"};
inline const engine::Name PoliceOfficer{"PoliceOfficer"};
inline const engine::Name PoliceMan{"PoliceMan"};
inline const engine::Name Solider{"Solider"};
inline const engine::Name PoliceCar{"PoliceCar"};
// The text has a space that the constant's name lacks; the string in braces is what a search uses,
// so scene data has to carry that spelling.
inline const engine::Name TrafficCar{"Traffic Car"};
inline const engine::Name Hurdle{"hurdle"};
inline const engine::Name Plane{"Plane"};
inline const engine::Name Punch{"Punch"};
inline const engine::Name JumpSound{"JumpSound"};
inline const engine::Name Gun{"Gun"};
inline const engine::Name Particle{"Particle"};
inline const engine::Name Bullet{"Bullet"};
inline const engine::Name EnemySpawnPoint{"EnemySpawnPoint"};
inline const engine::Name PoliceSpawnPoints{"PoliceSpawnPoints"};
inline const engine::Name DirectionalLight{"directionallight"};

} // namespace game::tags
