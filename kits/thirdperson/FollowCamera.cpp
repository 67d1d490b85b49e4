// Follow camera.
#include "kits/thirdperson/FollowCamera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/messages/Fields.h"
#include "kits/common/ChaseView.h"
#include "kits/common/ClearView.h"
#include "engine/runtime/Runtime.h"

namespace kits {

// Places a camera behind its target and aims it, in one of two modes chosen by free_. In chase
// mode the goal follows the target's facing; orbit switches to a heading of the camera's own,
// which LateUpdate eases back after an idle delay before returning to chase mode. The target must
// be set before Start, which snaps to it.
void FollowCamera::reflect(engine::ClassInfo& info)
{
    info.field("target", &FollowCamera::target)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("smoothing", &FollowCamera::smoothing)
        .field("recenterDelay", &FollowCamera::recenterDelay)
        .field("recenterSpeed", &FollowCamera::recenterSpeed);
}

namespace {

// Wraps into -180 up to but not including 180, so differences take the short way round: 350
// becomes -10.
float wrapDegrees(float d) { return d - 360.0f * std::floor((d + 180.0f) / 360.0f); }

glm::vec3 headingVector(float degrees)
{
    const float r = glm::radians(degrees);
    return {std::sin(r), 0.0f, std::cos(r)};
}

} // namespace

float FollowCamera::targetHeading() const
{
    const glm::vec3 f = target->transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

glm::vec3 FollowCamera::desired() const
{
    if (!free_)
        return chasePosition(target->transform(), distance, height);
    return target->transform().position() - headingVector(heading_) * distance + glm::vec3(0, height, 0);
}

void FollowCamera::orbit(float degrees)
{
    if (!free_) {
        // Start from where the camera really looks from, which lags behind the facing while it catches up.
        glm::vec3 look = target->transform().position() - transform().position();
        look.y = 0.0f;
        // Directly above the target there is no level direction to read, so its facing is used.
        heading_ = glm::length(look) > 1e-3f ? glm::degrees(std::atan2(look.x, look.z)) : targetHeading();
        free_ = true;
    }
    heading_ = wrapDegrees(heading_ + degrees);
    idle_ = 0.0f;
}

void FollowCamera::snap()
{
    free_ = false;
    transform().setPosition(desired());
    // The camera already sits at the goal, so this pass has no distance to smooth and only settles
    // the clear view and the aim.
    LateUpdate();
}

void FollowCamera::LateUpdate()
{
    glm::vec3 goal = desired();
    float dt = runtime().time().unscaledDeltaTime();
    if (free_ && (idle_ += dt) > recenterDelay) {
        // Closes a share of the gap each frame; within half a degree chase mode takes over without
        // a visible jump.
        const float off = wrapDegrees(targetHeading() - heading_);
        if (std::fabs(off) < 0.5f)
            free_ = false;
        else
            heading_ = wrapDegrees(heading_ + off * (1.0f - std::exp(-recenterSpeed * dt)));
        goal = desired();
    }
    // The exponential makes catching up independent of frame rate: two half-length frames cover as
    // much as one whole.
    float k = smoothing <= 0.0f ? 1.0f : 1.0f - std::exp(-smoothing * dt);
    if (glm::distance(goal, transform().position()) > distance) {
        k = 1.0f; // the target was put somewhere else (level start, reset): cut, don't fly
        free_ = false;
        goal = desired();
    }

    glm::vec3 pos = transform().position() + (goal - transform().position()) * k;
    const glm::vec3 pivot = target->transform().position() + glm::vec3(0, lookHeight, 0);
    // Applied after smoothing, so the final position is the one tested, and the next frame eases
    // on from the result.
    transform().setPosition(clearView(runtime(), pivot, pos, *target));
    lookAtTarget(transform(), target->transform(), lookHeight);
}

} // namespace kits
