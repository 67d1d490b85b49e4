// Shapes of time for the robot's poses: keyed curves eased between their keys, and bumps that rise from
// nothing and fall back to it.
#pragma once

#include <cmath>
#include <initializer_list>

#include <glm/vec2.hpp>

namespace game::pose {

// Eased (smoothstep) between keys of (time, value); held before the first and after the last.
inline float keyed(float t, std::initializer_list<glm::vec2> keys)
{
    const glm::vec2* prev = nullptr;
    for (const glm::vec2& k : keys) {
        if (t <= k.x) {
            if (!prev)
                return k.y;
            const float u = (t - prev->x) / (k.x - prev->x);
            return prev->y + (k.y - prev->y) * u * u * (3.0f - 2.0f * u);
        }
        prev = &k;
    }
    return prev ? prev->y : 0.0f;
}

// 0 outside [from, to], up to 1 halfway and back to 0, as half a sine.
inline float bump(float t, float from, float to)
{
    if (t <= from || t >= to)
        return 0.0f;
    return std::sin(3.14159265f * (t - from) / (to - from));
}

} // namespace game::pose
