// What a level puts on its streets to be wrecked: collapsible structures, hit-point structures,
// street lights that topple, and small props.
#pragma once

#include <string>

#include <glm/vec3.hpp>

namespace engine {
class Runtime;
class GameObject;
} // namespace engine

namespace content {

// Lays them out along the street the level starts on, ahead of the start marker.
// `structures` is at least the level's structure target.
void buildLevelStreet(engine::Runtime& rt, engine::GameObject& group, glm::vec3 start, float yawDegrees,
                      int structures);
// One placed by the level where it stands (a roof's top): "tower" or "billboard". `n` numbers its name on from
// the street's.
engine::GameObject& buildPlacedStructure(engine::Runtime& rt, engine::GameObject& group, const std::string& kind, glm::vec3 at, int n);
// How many the street holds for a level asking for `structures`, of which `placed` stand elsewhere.
int streetTowers(int structures, int placed);

} // namespace content
