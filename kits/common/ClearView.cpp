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

bool blocks(const engine::RaycastHit& hit, const engine::GameObject& ownRoot)
{
    return !hit.rigidbody && hit.gameObject && &rootOf(*hit.gameObject) != &ownRoot;
}
} // namespace

float clearDistance(engine::Runtime& rt, glm::vec3 pivot, glm::vec3 wanted, const engine::GameObject& own, float margin)
{
    const glm::vec3 line = wanted - pivot;
    const float length = glm::length(line);
    if (length < 1e-4f)
        return length;
    const glm::vec3 dir = line / length;
    const engine::GameObject& ownRoot = rootOf(own);
    auto& physics = rt.service<engine::PhysicsWorld>();
    float reach = length;
    // The ball from the pivot; what it overlaps at the very start (the hero hugs a wall) it cannot judge, and
    // the ray below does. What moves never blocks the view, so the sweep leaves it out before the narrow phase:
    // the pivot sits inside the target's own body, and judging that overlap every frame cost more than the rest
    // of a headless frame.
    for (const auto& hit : physics.sphereCastAll(pivot, margin, dir, length, engine::kAllLayers,
                                                 engine::QueryTriggers::Ignore, engine::QueryRigidbodies::Ignore))
        if (hit.distance > 1e-3f && blocks(hit, ownRoot)) {
            reach = hit.distance;
            break;
        }
    // Look a margin past the camera too: a wall just behind it would fill the near plane.
    for (const auto& hit : physics.raycastAll(pivot, dir, reach + margin))
        if (blocks(hit, ownRoot)) {
            reach = std::min(reach, hit.distance - margin);
            break;
        }
    return std::clamp(reach, 0.0f, length);
}

glm::vec3 clearView(engine::Runtime& rt, glm::vec3 pivot, glm::vec3 wanted, const engine::GameObject& own, float margin)
{
    const glm::vec3 line = wanted - pivot;
    const float length = glm::length(line);
    if (length < 1e-4f)
        return wanted;
    return pivot + line / length * clearDistance(rt, pivot, wanted, own, margin);
}

} // namespace kits
