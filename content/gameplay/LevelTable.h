// The levels as the game reads them from the data folder (data/levels/levelNN.json, one file a level): objective,
// typed message, start, target counts, enemy placements and the mission's checkpoints and goal.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace content {

struct EnemyPlacement {
    std::string kind;   // a template name from the enemy templates
    glm::vec3 position; // y is the height it stands at: 0 on the street; on a roof, found when the level starts
    bool onRoof = false; // "on": "roof": x and z name the block, and it stands on the highest roof near them
    int line = 0; // in its level file, for a fault found only when the city stands
};

// A structure the level puts out of the pound's reach, on a roof ("on": "roof", "at": [x, z]).
struct StructurePlacement {
    std::string kind; // "tower" or "billboard"
    glm::vec3 position;
    int line = 0;
};

struct MissionData {
    std::vector<glm::vec3> checkpoints;
    glm::vec3 goal;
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
    std::vector<StructurePlacement> structures; // beyond the street's own
    MissionData mission;
    std::string file; // where it was read from
};

// Most structures a level may ask for: the street ahead of the start holds that many towers and one spare.
inline constexpr int kMostStructures = 8;

// What reading level files gave: the levels in order, or every fault found, one "file:line: what" a line.
struct LevelRead {
    std::vector<LevelData> levels;
    std::string error;
    bool ok() const { return error.empty(); }
};

// One level file's text; `file` names it in the faults.
LevelRead readLevelText(const std::string& text, const std::string& file);
// Every levelNN.json in `folder`, level 1 first; the numbers run 1, 2, 3... without a gap.
LevelRead readLevelFolder(const std::filesystem::path& folder);

// The folder the game reads its levels from: the one set below (--levels; the browser page's packaged /levels),
// else data/levels beside the binary, above it (a build folder inside the tree), or in the working folder.
std::filesystem::path levelFolder();
// Reads the levels from `folder` from now on (empty: look again as above); the next levelTable() reads it.
void useLevelFolder(const std::filesystem::path& folder);
// Reads the level folder once; false with the faults in `error` when it cannot be played.
bool loadLevels(std::string& error);

// The levels, read on first use; a level folder with faults throws with them.
const std::vector<LevelData>& levelTable();

} // namespace content
