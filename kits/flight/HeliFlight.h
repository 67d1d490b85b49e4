// The flight-combat kit's helicopter: arcade flight on a gravity-free body, steered by FlightSteering.
#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "kits/flight/FlightSteering.h"

namespace kits {

// Needs a Rigidbody and a FlightSteering on the same object. The craft hovers when let go, turns on
// the spot, and leans into its motion for the look only; it never flips.
class HeliFlight : public engine::Behaviour<HeliFlight> {
public:
    static constexpr std::string_view className = "HeliFlight";
    static void reflect(engine::ClassInfo& info);

    float maxSpeed = 35.0f;   // metres per second, ahead
    float reverseSpeed = 15.0f;
    float climbSpeed = 14.0f; // metres per second, up or down
    float turnRate = 80.0f;   // degrees per second
    // How quickly the velocity reaches what the stick asks (per second); higher is snappier.
    float response = 2.5f;
    // The same for climbing and sinking, quicker: a press up or down answers at once and a release holds
    // the height, so a sink straight after a climb goes as far as the climb did.
    float liftResponse = 10.0f;
    float maxPitch = 12.0f; // degrees, nose down at full speed ahead
    float maxBank = 18.0f;  // degrees, into a full turn
    // Heights the craft will not climb above (world y).
    float ceiling = 160.0f;
    // The area (x and z; y is not read) the craft will not fly out of: at its edge it slides along.
    glm::vec3 boundsMin{-1e9f, 0.0f, -1e9f};
    glm::vec3 boundsMax{1e9f, 0.0f, 1e9f};
    // Spun about its up axis while the craft is shown; unset: no rotor.
    engine::Ref<engine::GameObject> rotor;
    float rotorSpeed = 1080.0f; // degrees per second

    // Heading in degrees about world up (0 = +Z).
    float heading() const noexcept { return heading_; }

    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    void takeHeadingFromTransform();

    float heading_ = 0.0f;
    float pitch_ = 0.0f;
    float bank_ = 0.0f;
    FlightCommand command_;
};

} // namespace kits
