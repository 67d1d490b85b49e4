// Flight steering: reads the stick and the climb buttons each time the flight asks.
#include "kits/flight/FlightSteering.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/messages/Fields.h"
#include "engine/runtime/Runtime.h"

namespace kits {

void FlightSteering::reflect(engine::ClassInfo& info)
{
    info.field("forwardAxis", &FlightSteering::forwardAxis)
        .field("turnAxis", &FlightSteering::turnAxis)
        .field("ascendButton", &FlightSteering::ascendButton)
        .field("descendButton", &FlightSteering::descendButton)
        .field("deadZone", &FlightSteering::deadZone);
}

FlightCommand FlightSteering::command() const
{
    const engine::Input& in = runtime().input();
    auto shaped = [this](float v) {
        v = std::clamp(v, -1.0f, 1.0f);
        if (std::fabs(v) <= deadZone)
            return 0.0f;
        // Rescale past the dead zone so a full tilt is still full.
        return std::copysign((std::fabs(v) - deadZone) / (1.0f - deadZone), v);
    };
    FlightCommand c;
    c.forward = shaped(in.axis(forwardAxis));
    c.turn = shaped(in.axis(turnAxis));
    c.lift = (in.getButton(ascendButton) ? 1.0f : 0.0f) - (in.getButton(descendButton) ? 1.0f : 0.0f);
    return c;
}

} // namespace kits
