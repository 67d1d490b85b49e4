// A rectangle in window pixels, from the top-left corner.
#pragma once

#include <glm/vec2.hpp>

namespace engine {

struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(glm::vec2 p) const noexcept { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    glm::vec2 center() const noexcept { return {x + w * 0.5f, y + h * 0.5f}; }
};

} // namespace engine
