// The city's people and enemies as content: pedestrians, officers, spawn points, health boxes, enemy and police templates.
#pragma once

#include <glm/vec3.hpp>

#include "engine/animation/AnimatorController.h"
#include "engine/scene/Prefab.h"

namespace engine {
class Runtime;
class GameObject;
} // namespace engine

namespace content {

// Pedestrians, officers, spawn points and their triggers live on this layer, which ignores itself,
// so crowds do not wake each other's trigger volumes.
inline constexpr int kPopulationLayer = 8;

// Fills a level group: pedestrians on the streets near the level's start (its target count and a
// few more), standing officers, police and enemy spawn points, health boxes.
void buildPopulation(engine::Runtime& rt, engine::GameObject& levelGroup, int level, engine::GameObject& hero);
// Puts the reinforcement schedules on the hero (with an animator that has a "Falling" state).
void addSpawner(engine::Runtime& rt, engine::GameObject& hero);
// Both, for the level groups "Level1", "Level2"... of the gameplay scene.
void populateLevels(engine::Runtime& rt, engine::GameObject& hero);

// The pieces, for levels, tests and benchmarks.
engine::GameObject& makePedestrian(engine::Runtime& rt, glm::vec3 position, engine::GameObject* parent = nullptr);
engine::GameObject& makeOfficer(engine::Runtime& rt, glm::vec3 position, engine::GameObject* parent = nullptr);
engine::GameObject& makeHealthBox(engine::Runtime& rt, glm::vec3 position, engine::GameObject* parent = nullptr);
engine::GameObject& makePoliceSpawnPoint(engine::Runtime& rt, glm::vec3 position, engine::GameObject* parent = nullptr);
engine::GameObject& makeEnemySpawnPoint(engine::Runtime& rt, glm::vec3 position, engine::GameObject* parent = nullptr);
// Enemies built onto a fresh root (tagged "Enemy", hit points and the enemy death notice).
void buildGunner(engine::GameObject& root);
// A gunner that holds its post: it turns and fires, and never walks (a roof's edge is a step into the air).
void buildSentry(engine::GameObject& root);
void buildSoldier(engine::GameObject& root);
void buildEnemyVehicle(engine::GameObject& root);

// A police car tagged "PoliceCar" with two officers beside it; hidden 30 s after it arrives.
engine::PrefabRef policeCarTemplate(engine::Runtime& rt);
// Enemy groups tagged "EnemyRobots" whose members are tagged "Enemy"; variant 0..2.
engine::PrefabRef enemyGroupTemplate(engine::Runtime& rt, int variant);
inline constexpr int kEnemyGroupVariants = 3;

// The animators the components expect.
engine::AnimatorControllerRef pedestrianAnimator(engine::Runtime& rt);
engine::AnimatorControllerRef officerAnimator(engine::Runtime& rt);
engine::AnimatorControllerRef gunnerAnimator(engine::Runtime& rt);
engine::AnimatorControllerRef soldierAnimator(engine::Runtime& rt);
engine::AnimatorControllerRef vehicleAnimator(engine::Runtime& rt);
engine::AnimatorControllerRef spawnerAnimator(engine::Runtime& rt);

} // namespace content
