// Each level's mission as data a designer edits: the checkpoints on the way and the goal. The typed message
// comes with the level's targets (LevelTable).
#pragma once

#include <array>
#include <vector>

#include <glm/vec3.hpp>

namespace content {

struct MissionData {
    std::vector<glm::vec3> checkpoints;
    glm::vec3 goal;
};

const std::array<MissionData, 10>& missionTable();

} // namespace content
