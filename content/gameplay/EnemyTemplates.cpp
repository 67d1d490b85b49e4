// Enemy templates: tagged "Enemy", with hit points, a wreck and the enemy death notice.
#include "content/gameplay/EnemyTemplates.h"

#include <map>
#include <string>

#include "content/art/Art.h"
#include "content/art/Effects.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "game/combat/DamageManager.h"
#include "game/combat/DeathHandlers.h"
#include "game/core/Tags.h"

namespace content {

namespace {

// A man-sized trooper of shaped parts (about 2.2 m), with hit points.
void trooper(engine::GameObject& root, glm::vec4 armour, int hp)
{
    auto& rt = root.runtime();
    root.setTag(game::tags::Enemy);
    auto mat = art::color("Enemy" + std::to_string(static_cast<int>(armour.r * 255)), armour);
    auto dark = art::color("EnemyDark", {0.12f, 0.12f, 0.14f, 1});
    auto add = [&](const char* name, glm::vec3 at, glm::vec3 size, const engine::MeshRef& mesh, const engine::MaterialRef& m) {
        auto& o = rt.createObject(name, &root);
        o.transform().setLocalPosition(at);
        o.transform().setLocalScale(size);
        o.addComponent<engine::MeshRenderer>(mesh, m);
    };
    add("Body", {0, 1.2f, 0}, {0.7f, 0.5f, 0.5f}, art::capsule(), mat);
    add("Head", {0, 2.0f, 0}, {0.45f, 0.45f, 0.45f}, art::sphere(), dark);
    add("Gun", {0.35f, 1.3f, 0.45f}, {0.15f, 0.15f, 0.9f}, art::box(), dark);
    root.addComponent<engine::CapsuleCollider>(0.45f, 2.2f, 1, glm::vec3(0, 1.1f, 0));
    auto& dm = root.addComponent<game::DamageManager>();
    dm.HP = hp;
    dm.Effect = art::wreckTemplate();
    dm.HitSound = {art::hitSound()};
    dm.OnFireParticle = &art::fireEffect(rt, root);
    root.addComponent<game::EnemyDead>();
}

} // namespace

engine::PrefabRef enemyTemplate(std::string_view kind)
{
    static const std::map<std::string, engine::PrefabRef, std::less<>> templates = {
        {"EnemyGunner", engine::makePrefab("EnemyGunner",
                                           [](engine::GameObject& root) { trooper(root, {0.75f, 0.2f, 0.18f, 1}, 60); })},
        {"EnemySoldier", engine::makePrefab("EnemySoldier",
                                            [](engine::GameObject& root) { trooper(root, {0.3f, 0.4f, 0.22f, 1}, 40); })},
    };
    auto it = templates.find(kind);
    return it == templates.end() ? nullptr : it->second;
}

} // namespace content
