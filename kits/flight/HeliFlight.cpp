// Helicopter flight: velocity eases toward the pilot's wish; the lean follows speed and turn.
#include "kits/flight/HeliFlight.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/messages/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"

namespace kits {

namespace {
// The product applies roll first, then pitch, then yaw, so the lean stays relative to the craft
// and the heading always turns about world up. Another order would let a banked craft's nose drift
// off its heading.
glm::quat yawPitchRoll(float yawDeg, float pitchDeg, float rollDeg)
{
    glm::quat yaw = glm::angleAxis(glm::radians(yawDeg), glm::vec3(0, 1, 0));
    glm::quat pitch = glm::angleAxis(glm::radians(pitchDeg), glm::vec3(1, 0, 0));
    glm::quat roll = glm::angleAxis(glm::radians(rollDeg), glm::vec3(0, 0, 1));
    return yaw * pitch * roll;
}
} // namespace

void HeliFlight::reflect(engine::ClassInfo& info)
{
    info.field("maxSpeed", &HeliFlight::maxSpeed)
        .field("reverseSpeed", &HeliFlight::reverseSpeed)
        .field("climbSpeed", &HeliFlight::climbSpeed)
        .field("turnRate", &HeliFlight::turnRate)
        .field("response", &HeliFlight::response)
        .field("liftResponse", &HeliFlight::liftResponse)
        .field("maxPitch", &HeliFlight::maxPitch)
        .field("maxBank", &HeliFlight::maxBank)
        .field("ceiling", &HeliFlight::ceiling)
        .field("boundsMin", &HeliFlight::boundsMin)
        .field("boundsMax", &HeliFlight::boundsMax)
        .field("rotor", &HeliFlight::rotor)
        .field("rotorSpeed", &HeliFlight::rotorSpeed);
}

// The heading is the angle of the flattened forward vector from +Z toward +X, so facing +X gives
// 90. A forward that points straight up or down has no heading and falls back to 0.
void HeliFlight::takeHeadingFromTransform()
{
    glm::vec3 f = transform().forward();
    heading_ = (std::fabs(f.x) + std::fabs(f.z) > 1e-4f) ? glm::degrees(std::atan2(f.x, f.z)) : 0.0f;
    pitch_ = bank_ = 0.0f;
    command_ = {};
}

// Shown again (perhaps somewhere else): fly on from the new pose, level and at rest.
void HeliFlight::OnEnable()
{
    takeHeadingFromTransform();
    if (auto rb = getComponent<engine::Rigidbody>()) {
        rb->setVelocity(glm::vec3(0.0f));
        rb->setAngularVelocity(glm::vec3(0.0f));
    }
}

void HeliFlight::Start()
{
    auto rb = getComponent<engine::Rigidbody>();
    rb->setUseGravity(false);
    rb->setFreezeRotation(true);
}

void HeliFlight::FixedUpdate()
{
    auto rb = getComponent<engine::Rigidbody>();
    auto steering = getComponent<FlightSteering>();
    const float dt = runtime().time().fixedDeltaTime();
    command_ = steering->command();

    // The remainder keeps the heading within -180..180 however long the craft spins: 179 plus a
    // step of 1.6 becomes -179.4.
    heading_ = std::remainder(heading_ + command_.turn * turnRate * dt, 360.0f);
    const float h = glm::radians(heading_);
    const glm::vec3 ahead(std::sin(h), 0.0f, std::cos(h));
    const float along = command_.forward >= 0.0f ? command_.forward * maxSpeed : command_.forward * reverseSpeed;
    glm::vec3 wish = ahead * along + glm::vec3(0, command_.lift * climbSpeed, 0);
    const glm::vec3 at = rb->position();
    // At the ceiling or the boundary nothing carries it further out; back in is always free.
    auto holdIn = [&](glm::vec3& w) {
        // Only the outward part of the vector is cut, axis by axis, so motion along an edge and
        // back inside passes unchanged.
        if (at.y >= ceiling)
            w.y = std::min(w.y, 0.0f);
        for (int axis : {0, 2}) {
            if (at[axis] >= boundsMax[axis])
                w[axis] = std::min(w[axis], 0.0f);
            if (at[axis] <= boundsMin[axis])
                w[axis] = std::max(w[axis], 0.0f);
        }
    };
    holdIn(wish);

    // The exponential form makes the easing independent of the step length: response 2.5 with a
    // 0.02 s step closes about 4.9% of the gap.
    const float k = 1.0f - std::exp(-response * dt);
    glm::vec3 v = rb->velocity();
    // Kept from before the blend, because the next line also moves y at the slower horizontal
    // rate; the height is then eased again from this value with liftResponse.
    const float y = v.y;
    v += (wish - v) * k;
    v.y = y + (wish.y - y) * (1.0f - std::exp(-liftResponse * dt));
    // Held a second time, since easing leaves some of the old outward speed even when the wish has
    // none.
    holdIn(v);
    rb->setVelocity(v);
    rb->setAngularVelocity(glm::vec3(0.0f));

    // The lean shows what the craft does: nose down when it speeds ahead, banked into turns.
    const float speedAhead = glm::dot(v, ahead);
    // Signed, so backing up at 15 of 35 lifts the nose by about 5 degrees; the floor on maxSpeed
    // avoids dividing by zero.
    const float pitchGoal = std::clamp(speedAhead / std::max(maxSpeed, 1e-3f), -1.0f, 1.0f) * maxPitch;
    const float bankGoal = -command_.turn * maxBank;
    pitch_ += (pitchGoal - pitch_) * k;
    bank_ += (bankGoal - bank_) * k;
    rb->moveRotation(yawPitchRoll(heading_, pitch_, bank_));
}

void HeliFlight::Update()
{
    if (engine::GameObject* r = rotor.tryGet()) {
        const float step = rotorSpeed * runtime().time().deltaTime();
        // Multiplying on the right spins the rotor about its own up axis, keeping whatever tilt it
        // was mounted with.
        r->transform().setLocalRotation(r->transform().localRotation() *
                                        glm::angleAxis(glm::radians(step), glm::vec3(0, 1, 0)));
    }
}

} // namespace kits
