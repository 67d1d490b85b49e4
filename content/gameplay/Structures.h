// What a level puts on its streets to be wrecked: collapsible structures, hit-point structures,
// street lights that topple, and small props.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "content/city/City.h"

namespace engine {
class Runtime;
class GameObject;
} // namespace engine

namespace content {

// Lays them out along the street the level starts on, ahead of the start marker.
// `structures` is at least the level's structure target.
void buildLevelStreet(engine::Runtime& rt, engine::GameObject& group, glm::vec3 start, float yawDegrees,
                      int structures);
// Where those things stand, and how far round each the city's own street furniture keeps off.
std::vector<city::Clearing> levelStreetClearings(glm::vec3 start, float yawDegrees, int structures);

} // namespace content
