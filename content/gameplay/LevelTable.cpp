// Level data. Counts grow level by level; enemies stand on the streets around the start.
#include "content/gameplay/LevelTable.h"

namespace content {

namespace {
std::string objectiveText(int level, int enemies, int structures, int people)
{
    return "第" + std::to_string(level) + "关 / Level " + std::to_string(level) + "\n摧毁 " + std::to_string(enemies) +
           " 个敌人, " + std::to_string(structures) + " 座建筑, 打倒 " + std::to_string(people) +
           " 个行人\nDestroy " + std::to_string(enemies) + " enemies, wreck " + std::to_string(structures) +
           " structures and take down " + std::to_string(people) + " pedestrians.";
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
    static const std::array<LevelData, 10> table = {
        level(1, {0, 0, -40}, 0, 2, 1, 3, {{"EnemyGunner", {6, 0, -12}}, {"EnemyGunner", {-6, 0, -8}}}),
        level(2, {24, 0, -40}, 0, 3, 2, 4,
              {{"EnemyGunner", {28, 0, -10}}, {"EnemySoldier", {20, 0, -6}}, {"EnemyGunner", {32, 0, 0}}}),
        level(3, {-24, 0, -40}, 0, 3, 2, 5,
              {{"EnemySoldier", {-20, 0, -12}}, {"EnemySoldier", {-28, 0, -4}}, {"EnemyGunner", {-24, 0, 8}}}),
        level(4, {0, 0, 40}, 180, 4, 3, 5,
              {{"EnemyGunner", {4, 0, 20}}, {"EnemyGunner", {-4, 0, 16}}, {"EnemySoldier", {8, 0, 8}},
               {"EnemySoldier", {-8, 0, 4}}}),
        level(5, {40, 0, 0}, 270, 4, 3, 6,
              {{"EnemyGunner", {20, 0, 4}}, {"EnemySoldier", {16, 0, -4}}, {"EnemyGunner", {12, 0, 8}},
               {"EnemySoldier", {8, 0, -8}}}),
        level(6, {-40, 0, 0}, 90, 5, 4, 6,
              {{"EnemyGunner", {-20, 0, 4}}, {"EnemyGunner", {-16, 0, -4}}, {"EnemySoldier", {-12, 0, 8}},
               {"EnemySoldier", {-8, 0, -8}}, {"EnemyGunner", {-4, 0, 0}}}),
        level(7, {0, 0, -56}, 0, 5, 4, 7,
              {{"EnemySoldier", {0, 0, -36}}, {"EnemyGunner", {8, 0, -28}}, {"EnemyGunner", {-8, 0, -28}},
               {"EnemySoldier", {16, 0, -20}}, {"EnemySoldier", {-16, 0, -20}}}),
        level(8, {56, 0, 24}, 225, 6, 4, 8,
              {{"EnemyGunner", {40, 0, 16}}, {"EnemyGunner", {36, 0, 8}}, {"EnemySoldier", {32, 0, 20}},
               {"EnemySoldier", {28, 0, 0}}, {"EnemyGunner", {24, 0, 12}}, {"EnemySoldier", {20, 0, 24}}}),
        level(9, {-56, 0, 24}, 135, 6, 5, 8,
              {{"EnemyGunner", {-40, 0, 16}}, {"EnemyGunner", {-36, 0, 8}}, {"EnemySoldier", {-32, 0, 20}},
               {"EnemySoldier", {-28, 0, 0}}, {"EnemyGunner", {-24, 0, 12}}, {"EnemySoldier", {-20, 0, 24}}}),
        level(10, {0, 0, 0}, 0, 8, 6, 10,
              {{"EnemyGunner", {12, 0, 12}}, {"EnemyGunner", {-12, 0, 12}}, {"EnemyGunner", {12, 0, -12}},
               {"EnemyGunner", {-12, 0, -12}}, {"EnemySoldier", {20, 0, 0}}, {"EnemySoldier", {-20, 0, 0}},
               {"EnemySoldier", {0, 0, 20}}, {"EnemySoldier", {0, 0, -20}}}),
    };
    return table;
}

} // namespace content
