// A thrown projectile: launched along the hero's facing, it lives six seconds and harms everything
// it flies through without stopping.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"

namespace game {

class DogAttackHandler : public engine::Behaviour<DogAttackHandler> {
public:
    static constexpr std::string_view className = "DogAttackHandler";
    static void reflect(engine::ClassInfo& info);

    float speed = 0.0f;
    engine::PrefabRef webeffect;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Routine launch();
    void contact(engine::GameObject& other);
    engine::Ref<engine::GameObject> particles;
};

} // namespace game
