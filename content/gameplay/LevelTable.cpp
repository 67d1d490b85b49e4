// Level data. Counts grow level by level; enemies stand on the streets a walk away from the start.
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

std::string missionText(int enemies, int structures, int people)
{
    return "敌人" + std::to_string(enemies) + " 建筑" + std::to_string(structures) + " 行人" + std::to_string(people);
}

LevelData level(int n, glm::vec3 start, float yaw, int enemies, int structures, int people,
                std::vector<EnemyPlacement> placed)
{
    return LevelData{objectiveText(n, enemies, structures, people), missionText(enemies, structures, people), start,
                     {0.0f, yaw, 0.0f}, enemies, structures, people, std::move(placed)};
}
} // namespace

const std::array<LevelData, 10>& levelTable()
{
    // Starts and enemies stand on streets (x or z a multiple of 40). Gunners stand beyond the 80 m at
    // which they notice the hero and soldiers beyond their 60 m alert, so the player goes to them.
    static const std::array<LevelData, 10> table = {
        level(1, {0, 0, -60}, 0, 2, 1, 3, {{"EnemyGunner", {2, 0, 24}}, {"EnemyGunner", {-3, 0, 32}}}),
        level(2, {40, 0, -60}, 0, 3, 2, 4,
              {{"EnemyGunner", {42, 0, 24}}, {"EnemySoldier", {38, 0, 4}}, {"EnemyGunner", {55, 0, 40}}}),
        level(3, {-40, 0, -60}, 0, 3, 2, 5,
              {{"EnemySoldier", {-42, 0, 4}}, {"EnemySoldier", {-20, 0, 2}}, {"EnemyGunner", {-38, 0, 26}}}),
        level(4, {0, 0, 60}, 180, 4, 3, 5,
              {{"EnemyGunner", {2, 0, -24}}, {"EnemyGunner", {-2, 0, -30}}, {"EnemySoldier", {22, 0, -2}},
               {"EnemySoldier", {-22, 0, -4}}}),
        level(5, {60, 0, 0}, 270, 4, 3, 6,
              {{"EnemyGunner", {-24, 0, 2}}, {"EnemySoldier", {-4, 0, -2}}, {"EnemyGunner", {-30, 0, 8}},
               {"EnemySoldier", {-5, 0, -8}}}),
        level(6, {-60, 0, 0}, 90, 5, 4, 6,
              {{"EnemyGunner", {24, 0, 2}}, {"EnemyGunner", {30, 0, -3}}, {"EnemySoldier", {4, 0, 8}},
               {"EnemySoldier", {4, 0, -8}}, {"EnemyGunner", {40, 0, -30}}}),
        level(7, {0, 0, -100}, 0, 5, 4, 7,
              {{"EnemySoldier", {0, 0, -36}}, {"EnemyGunner", {-40, 0, -20}}, {"EnemyGunner", {-37, 0, -14}},
               {"EnemySoldier", {50, 0, -60}}, {"EnemySoldier", {-50, 0, -60}}}),
        level(8, {80, 0, 40}, 225, 6, 4, 8,
              {{"EnemyGunner", {-4, 0, 40}}, {"EnemyGunner", {-10, 0, 38}}, {"EnemySoldier", {16, 0, 40}},
               {"EnemySoldier", {80, 0, -24}}, {"EnemyGunner", {80, 0, -46}}, {"EnemySoldier", {40, 0, -10}}}),
        level(9, {-80, 0, 40}, 135, 6, 5, 8,
              {{"EnemyGunner", {4, 0, 40}}, {"EnemyGunner", {10, 0, 38}}, {"EnemySoldier", {-16, 0, 40}},
               {"EnemySoldier", {-80, 0, -24}}, {"EnemyGunner", {-125, 0, -35}}, {"EnemySoldier", {-40, 0, -10}}}),
        level(10, {0, 0, 0}, 0, 8, 6, 10,
              {{"EnemyGunner", {84, 0, 2}}, {"EnemyGunner", {-84, 0, -2}}, {"EnemyGunner", {2, 0, 84}},
               {"EnemyGunner", {-2, 0, -84}}, {"EnemySoldier", {40, 0, 50}}, {"EnemySoldier", {-40, 0, -50}},
               {"EnemySoldier", {50, 0, -40}}, {"EnemySoldier", {-50, 0, 40}}}),
    };
    return table;
}

} // namespace content
