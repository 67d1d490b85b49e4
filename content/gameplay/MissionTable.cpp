// Missions. Checkpoints and goals stand on streets (x or z a multiple of 40), goals on crossings, a
// short walk from each level's start and clear of the props along its first street, which would
// otherwise announce themselves at the checkpoints.
#include "content/gameplay/MissionTable.h"

namespace content {

const std::array<MissionData, 10>& missionTable()
{
    static const std::array<MissionData, 10> table = {{
        {"穿过检查点, 到达绿色信标。 Pass the checkpoints and reach the green beacon.", {{-30, 0, -40}, {-40, 0, -10}}, {-80, 0, 0}},
        {"敌人占领了街区, 前往信标集合。 The blocks are taken: regroup at the beacon.", {{10, 0, -40}, {0, 0, -10}}, {-40, 0, 0}},
        {"士兵正在集结, 找到信标。 Soldiers are gathering: find the beacon.", {{-70, 0, -40}, {-80, 0, -10}}, {-120, 0, 0}},
        {"穿过市中心。 Cross the centre of the city.", {{-30, 0, 40}, {-40, 0, 10}}, {-80, 0, 0}},
        {"沿大道推进。 Push on along the avenue.", {{40, 0, -30}, {10, 0, -40}}, {0, 0, -80}},
        {"从另一边推进。 Push on from the other side.", {{-40, 0, -30}, {-10, 0, -40}}, {0, 0, -80}},
        {"突破防线。 Break through their line.", {{-30, 0, -80}, {-40, 0, -50}}, {-80, 0, -40}},
        {"夺回东北角。 Take back the north-east corner.", {{40, 0, 40}, {0, 0, 30}}, {0, 0, 0}},
        {"夺回西北角。 Take back the north-west corner.", {{-90, 0, 0}, {-90, 0, -40}}, {-120, 0, -40}},
        {"最后一战: 守住市中心。 The last fight: hold the centre.", {{-40, 0, 20}, {-60, 0, 40}}, {-40, 0, 80}},
    }};
    return table;
}

} // namespace content
