// An axis-aligned box in world space, shared by physics queries and render culling.
#pragma once

#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 center() const noexcept { return (min + max) * 0.5f; }
    glm::vec3 extents() const noexcept { return (max - min) * 0.5f; }
    glm::vec3 size() const noexcept { return max - min; }
    bool contains(glm::vec3 p) const noexcept
    {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
    void encapsulate(const Bounds& o) noexcept
    {
        min = glm::min(min, o.min);
        max = glm::max(max, o.max);
    }
};

} // namespace engine
