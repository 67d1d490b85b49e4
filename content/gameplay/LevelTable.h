// The ten levels as data a designer edits: objective, start marker, target counts, enemy placements.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace content {

struct EnemyPlacement {
    std::string kind; // a template name from the enemy templates
    glm::vec3 position;
};

struct LevelData {
    std::string objective;
    // Typed over the street once the objective is confirmed: the three targets in the words of the targets row,
    // short enough to be read before the nearest enemy can fire at a hero who runs at it.
    std::string message;
    glm::vec3 start;      // the hero's start marker
    glm::vec3 startEuler; // degrees
    int targetEnemies;
    int targetDestroy;
    int targetPadestrians;
    std::vector<EnemyPlacement> enemies;
};

const std::array<LevelData, 10>& levelTable();

} // namespace content
