// Follow camera.
#include "kits/thirdperson/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/messages/Fields.h"
#include "kits/common/ChaseView.h" // lookAtTarget
#include "kits/common/ClearView.h"
#include "engine/runtime/Runtime.h"

namespace kits {

void FollowCamera::reflect(engine::ClassInfo& info)
{
    info.field("target", &FollowCamera::target)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("smoothing", &FollowCamera::smoothing)
        .field("recenterDelay", &FollowCamera::recenterDelay)
        .field("recenterSpeed", &FollowCamera::recenterSpeed)
        .field("followCone", &FollowCamera::followCone)
        .field("centreHeight", &FollowCamera::centreHeight)
        .field("wallMargin", &FollowCamera::wallMargin)
        .field("pullOutSpeed", &FollowCamera::pullOutSpeed)
        .field("climbOver", &FollowCamera::climbOver)
        .field("climbSpeed", &FollowCamera::climbSpeed);
}

namespace {

// A line with this share of its length clear is room enough; the camera climbs in steps of this many degrees.
constexpr float kRoomy = 0.6f;
constexpr float kClimbStep = 12.0f;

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
    return target->transform().position() - headingVector(heading_) * distance + glm::vec3(0, height, 0);
}

void FollowCamera::orbit(float degrees)
{
    heading_ = wrapDegrees(heading_ + degrees);
    idle_ = 0.0f;
    turned_ = true;
}

void FollowCamera::snap()
{
    heading_ = targetHeading();
    idle_ = 0.0f;
    turned_ = false;
    reach_ = -1.0f;
    elevation_ = -180.0f;
    lastTarget_ = target->transform().position();
    transform().setPosition(desired());
    LateUpdate();
}

void FollowCamera::LateUpdate()
{
    float dt = runtime().time().unscaledDeltaTime();
    // The view keeps a heading of its own. A hero walking across it or toward it is followed, not chased round
    // (a chase view turns with every step aside, so a held key walks a circle); walking on ahead swings it
    // gently back behind. Turned by the player, it holds for a while, then comes back behind the hero.
    const glm::vec3 at = target->transform().position();
    const bool moving = glm::distance(glm::vec2(at.x, at.z), glm::vec2(lastTarget_.x, lastTarget_.z)) > 1e-3f;
    lastTarget_ = at;
    idle_ += dt;
    const float off = wrapDegrees(targetHeading() - heading_);
    if (turned_ && idle_ > recenterDelay) {
        heading_ = wrapDegrees(heading_ + off * (1.0f - std::exp(-recenterSpeed * dt)));
        turned_ = std::fabs(off) >= 0.5f;
    } else if (!turned_ && moving && std::fabs(off) < followCone) {
        heading_ = wrapDegrees(heading_ + off * (1.0f - std::exp(-recenterSpeed * dt)));
    }
    glm::vec3 goal = desired();
    float k = smoothing <= 0.0f ? 1.0f : 1.0f - std::exp(-smoothing * dt);
    // The seat eases on from where it was, not from where a wall pushed the camera.
    glm::vec3 seat = reach_ >= 0.0f ? seat_ : transform().position();
    if (glm::distance(goal, seat) > distance) {
        k = 1.0f; // the target was put somewhere else (level start, reset): cut, don't fly
        heading_ = targetHeading();
        turned_ = false;
        goal = desired();
        reach_ = -1.0f;
        elevation_ = -180.0f;
    }
    seat_ = seat + (goal - seat) * k;

    const glm::vec3 pivot = target->transform().position() + glm::vec3(0, centreHeight, 0);
    const glm::vec3 line = seat_ - pivot;
    const float full = glm::length(line);
    if (full < 1e-4f) {
        transform().setPosition(seat_);
        return;
    }
    glm::vec3 flat(line.x, 0.0f, line.z);
    flat = glm::length(flat) > 1e-4f ? glm::normalize(flat) : glm::vec3(0, 0, -1);
    const float base = glm::degrees(std::asin(std::clamp(line.y / full, -1.0f, 1.0f)));
    auto along = [&](float elevation) {
        const float e = glm::radians(elevation);
        return flat * std::cos(e) + glm::vec3(0, std::sin(e), 0);
    };
    auto clearAt = [&](float elevation) {
        return clearDistance(runtime(), pivot, pivot + along(elevation) * full, *target, wallMargin);
    };
    // Pressed close by what stands behind, the camera climbs to look over the target's shoulders from above,
    // to the lowest height that leaves it room.
    const float atBase = clearAt(base);
    float wanted = base;
    if (atBase < kRoomy * full) {
        float best = atBase;
        const float top = std::max(base, climbOver);
        for (float step = base + kClimbStep; step < top + kClimbStep; step += kClimbStep) {
            const float e = std::min(step, top);
            const float c = clearAt(e);
            if (c > best + 0.5f) {
                best = c;
                wanted = e;
            }
            if (c >= kRoomy * full)
                break;
        }
    }
    if (elevation_ < -90.0f)
        elevation_ = wanted;
    else
        elevation_ += (wanted - elevation_) * (1.0f - std::exp(-(wanted > elevation_ ? climbSpeed : pullOutSpeed) * dt));
    if (std::fabs(elevation_ - wanted) < 0.1f)
        elevation_ = wanted;

    const float clear = elevation_ == base ? atBase : clearAt(elevation_);
    if (reach_ < 0.0f || clear <= reach_)
        reach_ = clear;
    else
        reach_ = std::min(clear, reach_ + (clear - reach_) * (1.0f - std::exp(-pullOutSpeed * dt)) + 0.01f);
    reach_ = std::min(reach_, full);
    transform().setPosition(pivot + along(elevation_) * reach_);
    const float close = std::clamp(reach_ / (0.5f * distance), 0.0f, 1.0f);
    lookAtTarget(transform(), target->transform(), centreHeight + (lookHeight - centreHeight) * close);
}

} // namespace kits
