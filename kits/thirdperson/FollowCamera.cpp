// Follow camera.
#include "kits/thirdperson/FollowCamera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/messages/Fields.h"
#include "engine/runtime/Runtime.h"

namespace kits {

void FollowCamera::reflect(engine::ClassInfo& info)
{
    info.field("target", &FollowCamera::target)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("smoothing", &FollowCamera::smoothing);
}

glm::vec3 FollowCamera::desired() const
{
    const engine::Transform& t = target->transform();
    glm::vec3 back = t.forward();
    back.y = 0.0f;
    if (glm::length(back) < 1e-4f)
        back = {0, 0, 1};
    return t.position() - glm::normalize(back) * distance + glm::vec3(0, height, 0);
}

void FollowCamera::snap()
{
    transform().setPosition(desired());
    LateUpdate();
}

void FollowCamera::LateUpdate()
{
    glm::vec3 goal = desired();
    float dt = runtime().time().unscaledDeltaTime();
    float k = smoothing <= 0.0f ? 1.0f : 1.0f - std::exp(-smoothing * dt);
    if (glm::distance(goal, transform().position()) > distance)
        k = 1.0f; // the target was put somewhere else (level start, reset): cut, don't fly

    glm::vec3 pos = transform().position() + (goal - transform().position()) * k;
    transform().setPosition(pos);
    glm::vec3 look = target->transform().position() + glm::vec3(0, lookHeight, 0) - pos;
    if (glm::length(look) > 1e-4f)
        transform().setRotation(glm::quatLookAtLH(glm::normalize(look), glm::vec3(0, 1, 0)));
}

} // namespace kits
