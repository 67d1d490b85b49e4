/*
 * Turns the object each frame by a step of game time, multiplied on the right so that the axis,
 * which must have unit length, is its own.
 */
#include "game/feedback/Spinner.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/messages/Fields.h"
#include "engine/runtime/Runtime.h"

namespace game {

void Spinner::reflect(engine::ClassInfo& info)
{
    info.field("axis", &Spinner::axis).field("degreesPerSecond", &Spinner::degreesPerSecond);
}

void Spinner::Update()
{
    const float step = glm::radians(degreesPerSecond * runtime().time().deltaTime());
    transform().setLocalRotation(transform().localRotation() * glm::angleAxis(step, axis));
}

} // namespace game
