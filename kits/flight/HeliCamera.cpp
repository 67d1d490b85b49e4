// Helicopter chase camera: follows the craft's heading, not its lean, so the horizon stays level.
#include "kits/flight/HeliCamera.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/messages/Fields.h"
#include "kits/common/ChaseView.h"
#include "kits/common/ClearView.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"

namespace kits {

// Eases the camera toward a point behind and above the target in LateUpdate, then pulls it in with
// clearView so static walls don't hide the craft. The target's visibility drives both the Camera
// component and wasShown_, which makes the first shown frame snap instead of ease. Both paths set
// the position before calling aim, because the look direction is taken from where the camera ends
// up.
void HeliCamera::reflect(engine::ClassInfo& info)
{
    info.field("target", &HeliCamera::target)
        .field("distance", &HeliCamera::distance)
        .field("height", &HeliCamera::height)
        .field("lookHeight", &HeliCamera::lookHeight)
        .field("smoothing", &HeliCamera::smoothing);
}

glm::vec3 HeliCamera::desired() const { return chasePosition(target->transform(), distance, height); }

void HeliCamera::aim() { lookAtTarget(transform(), target->transform(), lookHeight); }

void HeliCamera::Start() { LateUpdate(); }

void HeliCamera::snap()
{
    const glm::vec3 pivot = target->transform().position() + glm::vec3(0, lookHeight, 0);
    transform().setPosition(clearView(runtime(), pivot, desired(), *target));
    aim();
}

void HeliCamera::LateUpdate()
{
    auto lens = getComponent<engine::Camera>();
    const bool shown = target && target->activeInHierarchy();
    if (lens->enabled() != shown)
        lens->setEnabled(shown);
    if (!shown) {
        wasShown_ = false;
        return;
    }
    if (!wasShown_) {
        // The craft has just appeared: start right behind it rather than sweeping in from afar.
        wasShown_ = true;
        snap();
        return;
    }
    glm::vec3 goal = desired();
    float dt = runtime().time().deltaTime();
    // Exponential easing catches up at the same rate whatever the frame rate: smoothing 4 and dt
    // 0.02 give k = 1 - e^-0.08, about 0.077.
    float k = smoothing <= 0.0f ? 1.0f : 1.0f - std::exp(-smoothing * dt);
    // With the default distance of 28, the cut comes beyond 84 units.
    if (glm::distance(goal, transform().position()) > 3.0f * distance)
        k = 1.0f; // put somewhere else: cut, don't fly
    const glm::vec3 pos = transform().position() + (goal - transform().position()) * k;
    const glm::vec3 pivot = target->transform().position() + glm::vec3(0, lookHeight, 0);
    transform().setPosition(clearView(runtime(), pivot, pos, *target));
    aim();
}

} // namespace kits
