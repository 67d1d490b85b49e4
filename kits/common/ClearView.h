// Keeps a chase camera out of walls: it pulls in along its line to the target, in front of what stands between.
#pragma once

#include <glm/vec3.hpp>

#include "engine/runtime/RuntimeService.h"
#include "engine/scene/GameObject.h"

namespace kits {

// How far in front of a wall the camera stops, so its near plane stays clear of the facade.
inline constexpr float kWallMargin = 0.8f;

// Where a camera that wants to be at `wanted`, looking at `pivot`, may stand: `wanted` itself when the way is
// clear, else just in front of the first static collider between (buildings, ground; not movers, triggers or
// anything of `own`'s tree).
glm::vec3 clearView(engine::Runtime& rt, glm::vec3 pivot, glm::vec3 wanted, const engine::GameObject& own);

} // namespace kits
