// Each level's mission as data a designer edits: the typed message, the checkpoints on the way, the goal.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace content {

struct MissionData {
    std::string message;
    std::vector<glm::vec3> checkpoints;
    glm::vec3 goal;
};

const std::array<MissionData, 10>& missionTable();

} // namespace content
