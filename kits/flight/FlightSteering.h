// The flight-combat kit's steering: turns the player's axes and climb buttons into one flight command.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace kits {

// What the pilot asks for, each -1..1: ahead (+) or back, turn right (+) or left, climb (+) or sink.
struct FlightCommand {
    float forward = 0.0f;
    float turn = 0.0f;
    float lift = 0.0f;
};

class FlightSteering : public engine::Behaviour<FlightSteering> {
public:
    static constexpr std::string_view className = "FlightSteering";
    static void reflect(engine::ClassInfo& info);

    std::string forwardAxis = "Vertical";
    std::string turnAxis = "Horizontal";
    // Named buttons held to climb and to sink (keys and on-screen buttons feed them).
    std::string ascendButton = "Ascend";
    std::string descendButton = "Descend";
    // Small stick wobble is ignored so the craft holds still when the thumb rests.
    float deadZone = 0.1f;

    FlightCommand command() const;
};

} // namespace kits
