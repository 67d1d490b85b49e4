// Turns the aim from the mouse, the right stick and the turn keys: the robot's body and aiming camera in shooting mode,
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

    // Turned about the vertical in the world (the robot); unset: `pitched` turns on its own, within maxYaw.
    engine::Ref<engine::GameObject> turned;
    // Tipped up and down about its own side axis, between minPitch and maxPitch (degrees, down positive).
    engine::Ref<engine::GameObject> pitched;
    float minPitch = -30.0f;
    float maxPitch = 35.0f;
    float maxYaw = 40.0f;
    // Where `pitched` sits on `turned` (local), kept out of walls along the line from above that side of it;
    // unset (zero): it stays wherever it was put.
    glm::vec3 seat{0.0f};

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    // While on, the aim owns the turned body's facing; the walk leaves it where the aim puts it.
    void OnEnable() override;
    void OnDisable() override;
    float pitch() const noexcept { return pitch_; }
    float yaw() const noexcept { return yaw_; }

private:
    void apply();
    float pitch_ = 0.0f;
    float yaw_ = 0.0f; // of `pitched` itself, when nothing else turns
    glm::vec3 base_{0.0f};
};

} // namespace game
