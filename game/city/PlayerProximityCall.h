// Scene wiring: when the hero (or a collider of another tag) enters this object's trigger volume, a named
// message goes to a target. Officers are called into action and soldiers told to fight this way, and a
// police car logs the fist that strikes it.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class PlayerProximityCall : public engine::Behaviour<PlayerProximityCall> {
public:
    static constexpr std::string_view className = "PlayerProximityCall";
    static void reflect(engine::ClassInfo& info);

    engine::Ref<engine::GameObject> target;
    std::string message;
    // Only the first entry calls.
    bool once = true;
    // The tag of the colliders that call.
    std::string tag = "Player";

    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool called_ = false;
};

// The root of a spawned enemy group: removes itself once its last member is gone or hidden, so
// the next scheduled attempt can bring a new group.
class EnemyGroup : public engine::Behaviour<EnemyGroup> {
public:
    static constexpr std::string_view className = "EnemyGroup";
    void LateUpdate() override;
};

} // namespace game
