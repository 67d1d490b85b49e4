// The impact of a fired shot: damages enemies and aircraft, hits police cars, collapses structures,
// and otherwise bursts into its impact effect. It passes through the hero's own gun.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"

namespace game {

class DamageLite : public engine::Behaviour<DamageLite> {
public:
    static constexpr std::string_view className = "DamageLite";
    static void reflect(engine::ClassInfo& info);

    engine::PrefabRef effect;
    engine::Ref<engine::GameObject> Owner;
    int32_t Damage = 20; // the impact always deals 20, whatever this holds
    // An explosive shot also damages every enemy within the radius and throws bodies there apart.
    bool Explosive = false;
    float ExplosionRadius = 20.0f;
    float ExplosionForce = 1000.0f;

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void FixedUpdate() override;

private:
    void contact(engine::GameObject& other);
    void explode(const engine::GameObject* direct);
    void Active();
    bool exploded_ = false;
    bool gone_ = false;
    bool swept_ = false;
    glm::vec3 last_{0.0f};
    std::vector<engine::Ref<engine::GameObject>> touched_;
};

} // namespace game
