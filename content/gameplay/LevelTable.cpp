// Level data. Counts grow level by level; enemies stand on the streets around the start.
#include "content/gameplay/LevelTable.h"

namespace content {

namespace {
std::string objectiveText(int level, int enemies, int structures, int people)
{
    auto count = [](int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); };
    return "第" + std::to_string(level) + "关 / Level " + std::to_string(level) + "\n摧毁 " + std::to_string(enemies) +
           " 个敌人, " + std::to_string(structures) + " 座建筑, 打倒 " + std::to_string(people) + " 个行人\nDestroy " +
           count(enemies, "enemy", "enemies") + ", wreck " + count(structures, "structure", "structures") +
           " and take down " + count(people, "pedestrian", "pedestrians") + ".";
}

LevelData level(int n, glm::vec3 start, float yaw, int enemies, int structures, int people,
                std::vector<EnemyPlacement> placed)
{
    return LevelData{objectiveText(n, enemies, structures, people), start, {0.0f, yaw, 0.0f}, enemies, structures,
                     people, std::move(placed)};
}
} // namespace

const std::array<LevelData, 10>& levelTable()
{
    // Starts and enemies stand on streets (x or z a multiple of 40).
    static const std::array<LevelData, 10> table = {
        level(1, {0, 0, -60}, 0, 2, 1, 3, {{"EnemyGunner", {2, 0, -30}}, {"EnemyGunner", {-3, 0, -20}}}),
        level(2, {40, 0, -60}, 0, 3, 2, 4,
              {{"EnemyGunner", {42, 0, -30}}, {"EnemySoldier", {38, 0, -15}}, {"EnemyGunner", {55, 0, 0}}}),
        level(3, {-40, 0, -60}, 0, 3, 2, 5,
              {{"EnemySoldier", {-42, 0, -30}}, {"EnemySoldier", {-25, 0, 0}}, {"EnemyGunner", {-38, 0, 10}}}),
        level(4, {0, 0, 60}, 180, 4, 3, 5,
              {{"EnemyGunner", {2, 0, 30}}, {"EnemyGunner", {-2, 0, 20}}, {"EnemySoldier", {15, 0, 0}},
               {"EnemySoldier", {-15, 0, 0}}}),
        level(5, {60, 0, 0}, 270, 4, 3, 6,
              {{"EnemyGunner", {30, 0, 2}}, {"EnemySoldier", {20, 0, -2}}, {"EnemyGunner", {40, 0, 15}},
               {"EnemySoldier", {40, 0, -15}}}),
        level(6, {-60, 0, 0}, 90, 5, 4, 6,
              {{"EnemyGunner", {-30, 0, 2}}, {"EnemyGunner", {-20, 0, -2}}, {"EnemySoldier", {-40, 0, 15}},
               {"EnemySoldier", {-40, 0, -15}}, {"EnemyGunner", {-10, 0, 0}}}),
        level(7, {0, 0, -100}, 0, 5, 4, 7,
              {{"EnemySoldier", {0, 0, -70}}, {"EnemyGunner", {3, 0, -60}}, {"EnemyGunner", {-3, 0, -60}},
               {"EnemySoldier", {15, 0, -40}}, {"EnemySoldier", {-15, 0, -40}}}),
        level(8, {80, 0, 40}, 225, 6, 4, 8,
              {{"EnemyGunner", {60, 0, 40}}, {"EnemyGunner", {50, 0, 38}}, {"EnemySoldier", {40, 0, 60}},
               {"EnemySoldier", {40, 0, 20}}, {"EnemyGunner", {25, 0, 40}}, {"EnemySoldier", {40, 0, 50}}}),
        level(9, {-80, 0, 40}, 135, 6, 5, 8,
              {{"EnemyGunner", {-60, 0, 40}}, {"EnemyGunner", {-50, 0, 38}}, {"EnemySoldier", {-40, 0, 60}},
               {"EnemySoldier", {-40, 0, 20}}, {"EnemyGunner", {-25, 0, 40}}, {"EnemySoldier", {-40, 0, 50}}}),
        level(10, {0, 0, 0}, 0, 8, 6, 10,
              {{"EnemyGunner", {15, 0, 0}}, {"EnemyGunner", {-15, 0, 0}}, {"EnemyGunner", {0, 0, 15}},
               {"EnemyGunner", {0, 0, -15}}, {"EnemySoldier", {30, 0, 2}}, {"EnemySoldier", {-30, 0, -2}},
               {"EnemySoldier", {2, 0, 30}}, {"EnemySoldier", {-2, 0, -30}}}),
    };
    return table;
}

} // namespace content
