// The city every level plays in: a grid of streets and blocks of buildings, with lights and props.
#pragma once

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

// True on a street (or sidewalk-free crossing), where walkers and vehicles may stand.
bool onStreet(glm::vec3 p);

engine::GameObject& buildCity(engine::Runtime& rt);

} // namespace content::city
