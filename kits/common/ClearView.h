// Keeps a chase camera out of walls: it pulls in along its line to the target, in front of what stands between.
#pragma once

#include <glm/vec3.hpp>

#include "engine/runtime/RuntimeService.h"
#include "engine/scene/GameObject.h"

namespace kits {

// How far in front of a wall the camera stops, so its near plane stays clear of the facade.
inline constexpr float kWallMargin = 0.8f;

// How far from `pivot` toward `wanted` a camera may stand: the whole way when it is clear, else as far as a
// ball of `margin` goes before it meets a static collider (buildings, ground; not movers, triggers or
// anything of `own`'s tree). The ball keeps the lens off a wall beside the line as well as one across it.
float clearDistance(engine::Runtime& rt, glm::vec3 pivot, glm::vec3 wanted, const engine::GameObject& own,
                    float margin = kWallMargin);

// Where that camera may stand.
glm::vec3 clearView(engine::Runtime& rt, glm::vec3 pivot, glm::vec3 wanted, const engine::GameObject& own,
                    float margin = kWallMargin);

} // namespace kits
