// The city's kinds of building, each a body of tiers (its facade, a collider a tier and one obstacle over the
// whole footprint) with its props (shop fronts, awnings, signs, cornices, parapets, tanks, units, masts).
#pragma once

#include <glm/vec3.hpp>

namespace engine {
class Runtime;
class GameObject;
class Random;
} // namespace engine

namespace content::city {

enum class BuildingKind { SetbackTower, GlassTower, BrickWalkUp, ShopRow, RoofTopBlock, SteppedBlock, Count };
const char* kindName(BuildingKind kind);

// One of the kinds that suit a building `floors` high (a shop row is low, a setback tower tall).
BuildingKind pickKind(engine::Random& own, int floors);

inline constexpr float kFloorHeight = 3.2f;

struct BuildingPlan {
    BuildingKind kind = BuildingKind::RoofTopBlock;
    int floors = 3;
    float width = 8.6f;    // its square footprint's side
    glm::vec3 base{};      // the footprint's centre, on the sidewalk
    int tint = 0;
    int quarterTurns = 0;  // which way its fronts face
};

// Named "Building"; its mesh is named for its kind and floors.
engine::GameObject& buildBuilding(engine::Runtime& rt, engine::GameObject& parent, const BuildingPlan& plan);

} // namespace content::city
