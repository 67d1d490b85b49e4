// Answers to "OnDead": an enemy counts down the level's enemies; the hero's vehicle fails the level.
#pragma once

#include "engine/scene/GameObject.h"
#include "kits/flight/FlightOnDead.h"

namespace game {

class EnemyDead : public engine::Behaviour<EnemyDead, kits::FlightOnDead> {
public:
    static constexpr std::string_view className = "EnemyDead";
    static void reflect(engine::ClassInfo& info) { kits::FlightOnDead::reflect(info); }
    // Counts the enemy at its first "OnDead".
    void OnDead(const engine::Ref<engine::GameObject>& killer) override;

private:
    bool counted_ = false;
};

class PlayerDead : public engine::Behaviour<PlayerDead, kits::FlightOnDead> {
public:
    static constexpr std::string_view className = "PlayerDead";
    static void reflect(engine::ClassInfo& info);
    engine::Ref<engine::GameObject> levelFail;
    void OnDead(const engine::Ref<engine::GameObject>& killer) override;
};

} // namespace game
