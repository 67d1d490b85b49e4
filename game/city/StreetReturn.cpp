// Falls out of the city: found a few times a second, put back with a log line.
#include "game/city/StreetReturn.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/messages/Fields.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"

namespace game {

// Looks for fallen objects at intervals of game time and lifts them back to a street. Update
// gathers rigid bodies and character controllers below floor, putBack moves and logs each one, and
// streetPointNear works out the landing place from where the object fell.
void StreetReturn::reflect(engine::ClassInfo& info)
{
    info.field("floor", &StreetReturn::floor)
        .field("areaMin", &StreetReturn::areaMin)
        .field("areaMax", &StreetReturn::areaMax)
        .field("streetPitch", &StreetReturn::streetPitch)
        .field("lift", &StreetReturn::lift)
        .field("every", &StreetReturn::every);
}

void StreetReturn::Update()
{
    sinceLook_ += runtime().time().deltaTime();
    if (sinceLook_ < every)
        return;
    sinceLook_ = 0.0f;
    auto& rt = runtime();
    for (auto* body : rt.findObjectsOfType<engine::Rigidbody>())
        if (!body->isKinematic() && body->transform().position().y < floor) {
            putBack(body->gameObject());
            // Without this the body would keep its falling speed and spin at the new place.
            body->setVelocity(glm::vec3(0.0f));
            body->setAngularVelocity(glm::vec3(0.0f));
        }
    for (auto* feet : rt.findObjectsOfType<engine::CharacterController>())
        if (feet->transform().position().y < floor && !feet->getComponent<engine::Rigidbody>())
            putBack(feet->gameObject());
}

glm::vec3 StreetReturn::streetPointNear(glm::vec3 p) const
{
    glm::vec3 at(std::clamp(p.x, areaMin.x, areaMax.x), 0.0f, std::clamp(p.z, areaMin.z, areaMax.z));
    // A pitch of 0 or less turns snapping off, which also avoids dividing by zero.
    if (streetPitch > 0.0f) {
        // Onto the nearer of the two street lines through the point.
        const float x = std::round(at.x / streetPitch) * streetPitch;
        const float z = std::round(at.z / streetPitch) * streetPitch;
        // Only the closer axis snaps. With pitch 40, the point (55, 70) is 15 from x = 40 and 10
        // from z = 80, so it becomes (55, 80); a tie moves x.
        if (std::fabs(at.x - x) <= std::fabs(at.z - z))
            at.x = x;
        else
            at.z = z;
    }
    // By default the ray starts at 200 and runs 210 down, ending exactly at floor; if it meets
    // nothing, areaMin.y serves as the ground.
    const float top = areaMax.y + 200.0f;
    auto ground = runtime().service<engine::PhysicsWorld>().raycast({at.x, top, at.z}, {0, -1, 0}, top - floor);
    at.y = (ground ? ground->point.y : areaMin.y) + lift;
    return at;
}

void StreetReturn::putBack(engine::GameObject& fallen)
{
    const glm::vec3 to = streetPointNear(fallen.transform().position());
    fallen.transform().setPosition(to);
    logInfo(fallen.name() + " fell below the streets: put back at (" + std::to_string(std::lround(to.x)) + ", " +
            std::to_string(std::lround(to.z)) + ")");
}

} // namespace game
