// An enemy gunner: walks toward the hero within 80 units; within 30 it stands, fires its gun and drains health.
#pragma once

#include <glm/vec3.hpp>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace kits {
struct WeaponHit;
}

namespace game {

// What an enemy gun's shot does to what it strikes: "ApplyDamage" to the hero's shown form (the
// helicopter's hit points); anything else gets the damage as a plain amount, which only a plain hit-point
// object (a street lamp) takes, so stray shots fell no comrade and wreck no structure the player is sent to wreck.
void enemyShotHit(const kits::WeaponHit& hit);

class EnemyFiringScript : public engine::Behaviour<EnemyFiringScript> {
public:
    static constexpr std::string_view className = "EnemyFiringScript";
    static void reflect(engine::ClassInfo& info);

    // Receives "Shoot" each frame the gunner fires.
    engine::Ref<engine::GameObject> Gun;
    // Walking speed toward the hero, units per second.
    float Speed = 0.0f;

    void Update() override;

private:
    glm::vec3 walkStep(glm::vec3 hero, float step);
    engine::Ref<engine::GameObject> Player;
    float NextFire = 0.0f;
    float FireRate = 1.0f;
};

// An enemy soldier: waits until told to fight, then chases the hero on the navigation mesh and fires in range.
class SoliderFightingScript : public engine::Behaviour<SoliderFightingScript> {
public:
    static constexpr std::string_view className = "SoliderFightingScript";
    static void reflect(engine::ClassInfo& info);

    // Receives "Shoot" each time the soldier fires, so its shots show.
    engine::Ref<engine::GameObject> Gun;

    void Start() override;
    void Update() override;
    void StartFighting();


private:
    bool run = false;
    engine::Ref<engine::NavMeshAgent> agent;
    float NextFire = 0.0f;
    float FireRate = 1.0f;
    engine::Ref<engine::GameObject> player;
};

// An enemy vehicle: drives to the hero, transforms in range and releases the robot inside it.
class EnemyRobotScript : public engine::Behaviour<EnemyRobotScript> {
public:
    static constexpr std::string_view className = "EnemyRobotScript";
    static void reflect(engine::ClassInfo& info);

    void Start() override;
    void Update() override;

    bool transforming() const noexcept { return called; }

private:
    void ShowEnemy();
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::GameObject> Player;
    bool called = false;
};

// Shows its first child only while the hero is within `distance`.
class DISTANCECALCULATION : public engine::Behaviour<DISTANCECALCULATION> {
public:
    static constexpr std::string_view className = "DISTANCECALCULATION";
    static void reflect(engine::ClassInfo& info);

    float distance = 0.0f;

    void Update() override;

private:
    engine::Ref<engine::GameObject> Player;
};

} // namespace game
