// Follow camera.
#include "kits/thirdperson/FollowCamera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/messages/Fields.h"
#include "kits/common/ChaseView.h"
#include "kits/common/ClearView.h"
#include "engine/runtime/Runtime.h"

namespace kits {

void FollowCamera::reflect(engine::ClassInfo& info)
{
    info.field("target", &FollowCamera::target)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("smoothing", &FollowCamera::smoothing);
}

glm::vec3 FollowCamera::desired() const { return chasePosition(target->transform(), distance, height); }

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
    const glm::vec3 pivot = target->transform().position() + glm::vec3(0, lookHeight, 0);
    transform().setPosition(clearView(runtime(), pivot, pos, *target));
    lookAtTarget(transform(), target->transform(), lookHeight);
}

} // namespace kits
