// Where a chase camera sits behind its target, and how it turns to look at it: shared by the
// robot's follow camera and the helicopter's chase camera.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Transform.h"

namespace kits {

// `distance` behind the target's level facing and `height` above it.
inline glm::vec3 chasePosition(const engine::Transform& target, float distance, float height)
{
    glm::vec3 back = target.forward();
    back.y = 0.0f;
    if (glm::length(back) < 1e-4f)
        back = {0, 0, 1};
    return target.position() - glm::normalize(back) * distance + glm::vec3(0, height, 0);
}

// Turns `camera` toward the point `lookHeight` above the target's feet, horizon level.
inline void lookAtTarget(engine::Transform& camera, const engine::Transform& target, float lookHeight)
{
    glm::vec3 look = target.position() + glm::vec3(0, lookHeight, 0) - camera.position();
    if (glm::length(look) > 1e-4f)
        camera.setRotation(glm::quatLookAtLH(glm::normalize(look), glm::vec3(0, 1, 0)));
}

} // namespace kits
