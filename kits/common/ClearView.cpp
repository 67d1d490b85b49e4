// Camera clearance.
#include "kits/common/ClearView.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace kits {

namespace {
const engine::GameObject& rootOf(const engine::GameObject& o)
{
    const engine::GameObject* r = &o;
    while (r->parent())
        r = r->parent();
    return *r;
}
} // namespace

glm::vec3 clearView(engine::Runtime& rt, glm::vec3 pivot, glm::vec3 wanted, const engine::GameObject& own)
{
    const glm::vec3 line = wanted - pivot;
    const float length = glm::length(line);
    if (length < 1e-4f)
        return wanted;
    const glm::vec3 dir = line / length;
    const engine::GameObject& ownRoot = rootOf(own);
    // Look a margin past the camera too: a wall just behind it would fill the near plane.
    for (const auto& hit : rt.service<engine::PhysicsWorld>().raycastAll(pivot, dir, length + kWallMargin)) {
        if (hit.rigidbody || !hit.gameObject || &rootOf(*hit.gameObject) == &ownRoot)
            continue;
        return pivot + dir * std::clamp(hit.distance - kWallMargin, 0.0f, length);
    }
    return wanted;
}

} // namespace kits
