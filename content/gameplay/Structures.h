// What a level puts on its streets to be wrecked: collapsible structures, hit-point structures,
// street lights that topple, and small props.
#pragma once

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

} // namespace content
