// Reinforcements: enemy groups on a fixed schedule, police cars once the hero has begun wrecking the city.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Prefab.h"

namespace game {

class GettingSpawnPoints : public engine::Behaviour<GettingSpawnPoints> {
public:
    static constexpr std::string_view className = "GettingSpawnPoints";
    static void reflect(engine::ClassInfo& info);

    std::vector<engine::PrefabRef> EnemyObjects;
    std::vector<engine::PrefabRef> PoliceCars;
    struct Shared {
        // Set by the hero's attacks; police are due while it stays set.
        bool DestructionStarted = false;
    };
    static Shared& shared(engine::Runtime& rt);

    void Start() override;
    void Update() override;

    void CheckDestruction();
    void SpawnEnemyCars(glm::vec3 center, float radius);
    void SpawnPoliceCars(glm::vec3 center, float radius);

private:
    void SpawnEnemyCarsFunction();
    void SpawnPoliceCarsFunction();
    void StopDestruction();
    void SetBackPosition();
};

// On a police spawn point: a point hidden by a police attempt comes back 15 s later.
class DisablePoliceSpawnPoint : public engine::Behaviour<DisablePoliceSpawnPoint> {
public:
    static constexpr std::string_view className = "DisablePoliceSpawnPoint";
    static void reflect(engine::ClassInfo& info);
    void OnDisable() override;

private:
    void ShowPoint();
};

// On a police car: hidden (not destroyed) 30 s after it arrives, which frees a place under the cap.
class DisablePoliceCars : public engine::Behaviour<DisablePoliceCars> {
public:
    static constexpr std::string_view className = "DisablePoliceCars";
    static void reflect(engine::ClassInfo& info);
    void Start() override;

private:
    void HideCar();
};

} // namespace game
