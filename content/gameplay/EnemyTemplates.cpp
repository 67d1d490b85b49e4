// Enemy templates: tagged "Enemy"; their fighting and hit points come with the combat work.
#include "content/gameplay/EnemyTemplates.h"

#include <map>
#include <string>

#include "engine/scene/GameObject.h"
#include "game/core/Tags.h"

namespace content {

engine::PrefabRef enemyTemplate(std::string_view kind)
{
    static const std::map<std::string, engine::PrefabRef, std::less<>> templates = {
        {"EnemyGunner", engine::makePrefab("EnemyGunner", [](engine::GameObject& root) { root.setTag(game::tags::Enemy); })},
        {"EnemySoldier",
         engine::makePrefab("EnemySoldier", [](engine::GameObject& root) { root.setTag(game::tags::Enemy); })},
    };
    auto it = templates.find(kind);
    return it == templates.end() ? nullptr : it->second;
}

} // namespace content
