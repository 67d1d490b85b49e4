// Enemy templates placed by the levels: the gunners and soldiers of the city's population.
#include "content/gameplay/EnemyTemplates.h"

#include <map>
#include <string>

#include "content/gameplay/Population.h"
#include "engine/runtime/Runtime.h"

namespace content {

engine::PrefabRef enemyTemplate(std::string_view kind)
{
    static const std::map<std::string, engine::PrefabRef, std::less<>> templates = {
        {"EnemyGunner", engine::makePrefab("EnemyGunner", buildGunner)},
        {std::string(kRoofTemplate), engine::makePrefab(std::string(kRoofTemplate), buildSentry)},
        {"EnemySoldier", engine::makePrefab("EnemySoldier", buildSoldier)},
        {"EnemyVehicle", engine::makePrefab("EnemyVehicle", buildEnemyVehicle)},
    };
    auto it = templates.find(kind);
    return it == templates.end() ? nullptr : it->second;
}

} // namespace content
