// What a level puts on its streets to be wrecked: collapsible structures, hit-point structures,
// street lights that topple, and small props.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "content/city/City.h"

namespace engine {
class Runtime;
class GameObject;
} // namespace engine

namespace content {

// Lays them out along the street the level starts on, ahead of the start marker: towers for `structures` and one
// spare, and billboards beside them; of a level that puts `placed` structures elsewhere, towers for the rest and
// the spare, and no billboards, so that the street alone cannot meet the target.
void buildLevelStreet(engine::Runtime& rt, engine::GameObject& group, glm::vec3 start, float yawDegrees, int structures,
                      int placed = 0);
// Where those things stand, and how far round each the city's own street furniture keeps off.
std::vector<city::Clearing> levelStreetClearings(glm::vec3 start, float yawDegrees, int structures, int placed = 0);
// One placed by the level where it stands (a roof's top): "tower" or "billboard". `n` numbers its name on from
// the street's.
engine::GameObject& buildPlacedStructure(engine::Runtime& rt, engine::GameObject& group, const std::string& kind,
                                         glm::vec3 at, int n);

} // namespace content
