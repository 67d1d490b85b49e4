// Kills pedestrians that touch its object (vehicles, falling parts), without counting them.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class TriggerPedestrians : public engine::Behaviour<TriggerPedestrians> {
public:
    static constexpr std::string_view className = "TriggerPedestrians";

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void kill(engine::GameObject& other);
};

} // namespace game
