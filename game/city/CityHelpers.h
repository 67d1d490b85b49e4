// Small shared steps of the city's people and enemies: the hero's bars, turning to face, children by index.
#pragma once

#include <cstddef>

#include <glm/vec3.hpp>

#include "engine/scene/GameObject.h"
#include "engine/ui/Widgets.h"

namespace engine {
class Runtime;
}

namespace game::city {

// The health and stars bars of the vitals handler on the object tagged "HealthHandler";
// MissingObject when there is none.
engine::Image& healthBar(engine::Runtime& rt);

// No enemy fires while the level's mission message is being typed.
bool holdingFire(engine::Runtime& rt);

// Turns about the vertical axis only, so people and robots stay upright whatever the hero's height.
void faceYaw(engine::Transform& t, glm::vec3 target);

// The navigation mesh's point nearest below or beside `target`, looked for at the walker's own
// height `groundY`; the target over that height when no mesh is near.
glm::vec3 groundPoint(engine::Runtime& rt, glm::vec3 target, float groundY);

// A rotation whose forward (+z) points along dir.
glm::quat lookRotation(glm::vec3 dir);

// The index-th child; MissingObject when there are fewer.
engine::GameObject& childAt(const engine::GameObject& parent, size_t index);

// Vector interpolation by angle between directions and linearly in length; lerp where the angle is undefined.
glm::vec3 slerpVector(glm::vec3 from, glm::vec3 to, float t);

} // namespace game::city
