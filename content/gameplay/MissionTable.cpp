// Missions. Checkpoints and goals stand on streets (x or z a multiple of 40), goals on crossings, a
// short walk from each level's start and clear of the props along its first street, which would
// otherwise announce themselves at the checkpoints.
#include "content/gameplay/MissionTable.h"

namespace content {

const std::array<MissionData, 10>& missionTable()
{
    static const std::array<MissionData, 10> table = {{
        {{{-30, 0, -40}, {-40, 0, -10}}, {-80, 0, 0}},
        {{{10, 0, -40}, {0, 0, -10}}, {-40, 0, 0}},
        {{{-70, 0, -40}, {-80, 0, -10}}, {-120, 0, 0}},
        {{{-30, 0, 40}, {-40, 0, 10}}, {-80, 0, 0}},
        {{{40, 0, -30}, {10, 0, -40}}, {0, 0, -80}},
        {{{-40, 0, -30}, {-10, 0, -40}}, {0, 0, -80}},
        {{{-30, 0, -80}, {-40, 0, -50}}, {-80, 0, -40}},
        {{{40, 0, 40}, {0, 0, 30}}, {0, 0, 0}},
        {{{-90, 0, 0}, {-90, 0, -40}}, {-120, 0, -40}},
        {{{-40, 0, 20}, {-60, 0, 40}}, {-40, 0, 80}},
    }};
    return table;
}

} // namespace content
