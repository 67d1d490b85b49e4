// Enemy templates placed by the levels: the gunners and soldiers of the city's population.
#include "content/gameplay/EnemyTemplates.h"

#include <map>
#include <string>

#include "content/art/Art.h"
#include "content/gameplay/Population.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "game/city/EnemyCombatants.h"

namespace content {

namespace {

// A red marker over the enemy's head that shows while the hero is close enough to fight it.
void addThreatMarker(engine::GameObject& root)
{
    auto& rt = root.runtime();
    engine::GameObject& holder = rt.createObject("ThreatMarker", &root);
    holder.addComponent<game::DISTANCECALCULATION>().distance = 60.0f;
    engine::GameObject& arrow = rt.createObject("Arrow", &holder);
    arrow.transform().setLocalPosition({0, 3.4f, 0});
    arrow.transform().setLocalScale({0.5f, 0.5f, 0.5f});
    arrow.addComponent<engine::MeshRenderer>(art::box(), art::color("ThreatMarker", {1.0f, 0.15f, 0.1f, 1})).castShadows =
        false;
    arrow.setActive(false);
}

template <void (*Build)(engine::GameObject&)>
void marked(engine::GameObject& root)
{
    Build(root);
    addThreatMarker(root);
}

} // namespace

engine::PrefabRef enemyTemplate(std::string_view kind)
{
    static const std::map<std::string, engine::PrefabRef, std::less<>> templates = {
        {"EnemyGunner", engine::makePrefab("EnemyGunner", marked<buildGunner>)},
        {"EnemySoldier", engine::makePrefab("EnemySoldier", marked<buildSoldier>)},
        {"EnemyVehicle", engine::makePrefab("EnemyVehicle", buildEnemyVehicle)},
    };
    auto it = templates.find(kind);
    return it == templates.end() ? nullptr : it->second;
}

} // namespace content
