// The city every level plays in: a grid of streets and blocks of buildings, with lights and props.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

namespace engine {
class Runtime;
class GameObject;
} // namespace engine

namespace content::city {

// Streets run along x = k * kPitch and z = k * kPitch, kStreetWidth wide, for |k| <= kHalfBlocks.
inline constexpr float kPitch = 40.0f;
inline constexpr float kStreetWidth = 20.0f;
inline constexpr int kHalfBlocks = 5;
inline constexpr float kExtent = kPitch * kHalfBlocks; // the city spans -kExtent..kExtent

// The city's wall stands just past the outer streets' far kerbs, all round.
inline constexpr float kWallThickness = 8.0f;
inline constexpr float kWallInner = kExtent + kStreetWidth * 0.5f + 2.0f; // its inner face, from the centre
inline constexpr float kWallHeight = 12.0f;                              // as drawn; it holds higher still

// Each street is, from its block's edge: a raised sidewalk with a kerb, a parking strip, then the lanes.
inline constexpr float kSidewalkWidth = 3.0f;
inline constexpr float kParkingWidth = 2.2f;

// The dashes of the streets' centre lines, as boxes: centre and size. Drawn as their tops alone, in one mesh.
struct Dash {
    glm::vec3 center, size;
};
std::vector<Dash> roadDashes();

// True on a street (sidewalks and crossings too), where walkers and vehicles may stand.
bool onStreet(glm::vec3 p);
// True on the lanes traffic drives, junctions included: no sidewalk, no parking strip.
bool onDrivingLane(glm::vec3 p);

// A round place the street furniture leaves free (where a level stands its own things).
struct Clearing {
    glm::vec3 at;
    float radius;
};

engine::GameObject& buildCity(engine::Runtime& rt, const std::vector<Clearing>& keepClear = {});

} // namespace content::city
