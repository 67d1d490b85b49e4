// Rays straight down over a grid round the point; the highest spot whose neighbours stand as high is the roof.
#include "game/level/RoofPosts.h"

#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {
constexpr float kStep = 1.5f;
constexpr float kFrom = 200.0f; // above any building
constexpr float kAboveStreet = 3.0f; // a sidewalk or a car is not a roof
constexpr float kApart = 3.0f; // two posts on one roof stand this far apart
} // namespace

std::optional<glm::vec3> roofNear(engine::Runtime& rt, glm::vec3 at, const std::vector<glm::vec3>& taken)
{
    engine::Physics physics(rt);
    auto top = [&](float x, float z) -> std::optional<float> {
        auto hit = physics.raycast({x, kFrom, z}, {0, -1, 0}, kFrom + 5.0f);
        if (!hit)
            return std::nullopt;
        return hit->point.y;
    };
    std::optional<glm::vec3> best;
    const int n = static_cast<int>(kRoofSearch / kStep);
    for (int i = -n; i <= n; ++i)
        for (int j = -n; j <= n; ++j) {
            const float x = at.x + i * kStep, z = at.z + j * kStep;
            if (std::hypot(x - at.x, z - at.z) > kRoofSearch)
                continue;
            const std::optional<float> h = top(x, z);
            if (!h || *h < kAboveStreet)
                continue;
            // Higher wins; on one roof, farther from the named point (a block's centre): the corner over the streets,
            // where the street below sees it.
            if (best &&
                (*h < best->y - 0.3f ||
                 (*h < best->y + 0.3f && std::hypot(x - at.x, z - at.z) <= std::hypot(best->x - at.x, best->z - at.z))))
                continue;
            bool free = true;
            for (const glm::vec3& t : taken)
                free = free && std::hypot(x - t.x, z - t.z) >= kApart;
            if (!free)
                continue;
            // A step in from every edge, so that whoever stands there stands on the roof, not over its edge.
            bool flat = true;
            for (glm::vec2 d : {glm::vec2(kStep, 0), glm::vec2(-kStep, 0), glm::vec2(0, kStep), glm::vec2(0, -kStep)}) {
                const std::optional<float> side = top(x + d.x, z + d.y);
                flat = flat && side && std::fabs(*side - *h) < 0.3f;
            }
            if (flat)
                best = glm::vec3(x, *h, z);
        }
    return best;
}

void RoofPosts::reflect(engine::ClassInfo&) {}

void RoofPosts::Start()
{
    std::vector<glm::vec3> taken;
    for (const Post& post : posts) {
        engine::GameObject* object = post.object.tryGet();
        if (!object)
            continue;
        if (std::optional<glm::vec3> roof = roofNear(runtime(), post.at, taken)) {
            taken.push_back(*roof);
            object->transform().setPosition(*roof +
                                            (object->transform().position() - glm::vec3(post.at.x, 0.0f, post.at.z)));
            continue;
        }
        logError(post.where + " has no roof within " + std::to_string(static_cast<int>(kRoofSearch)) + " m of [" +
                 std::to_string(static_cast<int>(post.at.x)) + ", " + std::to_string(static_cast<int>(post.at.z)) +
                 "] to stand on: it stays on the ground there");
    }
}

} // namespace game
