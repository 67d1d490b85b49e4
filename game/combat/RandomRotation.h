// A uniformly random rotation drawn from the runtime's seeded generator.
#pragma once

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/platform/Random.h"

namespace game {

inline glm::quat randomRotation(engine::Random& random)
{
    // Shoemake's method: uniform over all rotations.
    const float u1 = static_cast<float>(random.unit());
    const float u2 = static_cast<float>(random.unit()) * 6.2831853f;
    const float u3 = static_cast<float>(random.unit()) * 6.2831853f;
    const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return glm::normalize(glm::quat(b * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3)));
}

} // namespace game
