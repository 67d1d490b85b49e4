// Turns the aim from the mouse and the right stick: the robot's body and aiming camera in shooting mode,
// the helicopter's gun in flight.
#pragma once

#include <string_view>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class AimControl : public engine::Behaviour<AimControl> {
public:
    static constexpr std::string_view className = "AimControl";
    static void reflect(engine::ClassInfo& info);

    // Stored choices: sensitivity 0 is the default, else 1..100 (50 is the default's speed); invert 0/1.
    static constexpr std::string_view kSensitivity = "MouseSensitivity";
    static constexpr std::string_view kInvert = "InvertMouse";
    static constexpr float kDegreesPerPixel = 0.15f;
    static constexpr float kStickDegreesPerSecond = 150.0f;

    // Turned about the vertical in the world (the robot); unset: `pitched` turns on its own, within maxYaw.
    engine::Ref<engine::GameObject> turned;
    // Tipped up and down about its own side axis, between minPitch and maxPitch (degrees, down positive).
    engine::Ref<engine::GameObject> pitched;
    float minPitch = -30.0f;
    float maxPitch = 35.0f;
    float maxYaw = 40.0f;

    void Start() override;
    void Update() override;
    float pitch() const noexcept { return pitch_; }
    float yaw() const noexcept { return yaw_; }

private:
    void apply();
    float pitch_ = 0.0f;
    float yaw_ = 0.0f; // of `pitched` itself, when nothing else turns
    glm::vec3 base_{0.0f};
};

} // namespace game
