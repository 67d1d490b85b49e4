// Shared steps of the city's people and enemies.
#include "game/city/CityHelpers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/navigation/NavMeshService.h"
#include "engine/runtime/Runtime.h"
#include "game/core/Briefing.h"
#include "game/core/Tags.h"
#include "game/level/HealthStaminaHandler.h"

namespace game::city {

namespace {
// The handler is looked up by tag on each call rather than cached, so a replaced one is picked up
// at once.
HealthStaminaHandler& vitals(engine::Runtime& rt)
{
    return *rt.findWithTag(tags::HealthHandler)->getComponent<HealthStaminaHandler>();
}
} // namespace

engine::Image& healthBar(engine::Runtime& rt) { return *vitals(rt).HealthBar; }

bool holdingFire(engine::Runtime& rt) { return Briefing::holdsFire(rt); }

glm::quat lookRotation(glm::vec3 dir)
{
    float len = glm::length(dir);
    // A zero direction would divide by zero below, so it gives the identity rotation, which faces
    // +z.
    if (len < 1e-6f)
        return glm::quat(1, 0, 0, 0);
    dir /= len;
    // Within about 2.6 degrees of vertical, world up is too nearly parallel to dir to give a
    // sideways axis, so +z replaces it.
    glm::vec3 up = std::fabs(dir.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    return glm::quatLookAtLH(dir, up);
}

glm::vec3 groundPoint(engine::Runtime& rt, glm::vec3 target, float groundY)
{
    // Half a block: over a building the street beside it is never further.
    constexpr float kReach = 25.0f;
    // Sampling at the walker's height keeps the hero's altitude out of the reach: from 40 units
    // up, ground would lie beyond 25.
    const glm::vec3 below(target.x, groundY, target.z);
    const engine::NavMeshHit hit = rt.service<engine::NavMeshService>().samplePosition(below, kReach);
    return hit.hit ? hit.position : below;
}

void faceYaw(engine::Transform& t, glm::vec3 target)
{
    glm::vec3 d = target - t.position();
    d.y = 0.0f;
    // Straight above or below the target the yaw is undefined, so the current rotation stays.
    if (d.x * d.x + d.z * d.z < 1e-10f)
        return;
    t.setRotation(lookRotation(d));
}

engine::GameObject& childAt(const engine::GameObject& parent, size_t index)
{
    if (index >= parent.children().size())
        throw engine::MissingObject("child " + std::to_string(index) + " of '" + parent.name() + "'");
    return *parent.children()[index];
}

// From (2,0,0) to (0,0,4) at t = 0.5 the direction turns 45 of 90 degrees and the length is 3,
// giving about (2.12, 0, 2.12); a plain lerp would cut the corner to (1,0,2).
glm::vec3 slerpVector(glm::vec3 from, glm::vec3 to, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    float la = glm::length(from), lb = glm::length(to);
    if (la < 1e-6f || lb < 1e-6f)
        return from + (to - from) * t;
    glm::vec3 a = from / la, b = to / lb;
    // Rounding can push the dot product of unit vectors just past 1, where acos returns NaN.
    float cosAngle = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    float angle = std::acos(cosAngle);
    float length = la + (lb - la) * t;
    if (angle < 1e-4f)
        return from + (to - from) * t;
    glm::vec3 axis = glm::cross(a, b);
    if (glm::length(axis) < 1e-6f) {
        // Opposite directions: any perpendicular axis will do.
        axis = glm::cross(a, std::fabs(a.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0));
    }
    glm::vec3 dir = glm::angleAxis(angle * t, glm::normalize(axis)) * a;
    return dir * length;
}

} // namespace game::city
