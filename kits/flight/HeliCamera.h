// The flight-combat kit's chase camera: behind and above the craft, drawn only while the craft is shown.
#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace kits {

// Needs a Camera on the same object; it switches that camera on and off with the target's visibility,
// so a camera of lower depth (the one on foot) draws whenever the craft is away.
class HeliCamera : public engine::Behaviour<HeliCamera> {
public:
    static constexpr std::string_view className = "HeliCamera";
    static void reflect(engine::ClassInfo& info);

    engine::Ref<engine::GameObject> target;
    float distance = 28.0f;
    float height = 11.0f;
    float lookHeight = 2.5f;
    // How quickly (per second of game time) the camera catches up; 0 snaps. Game time, so the view
    // holds still while the game is stopped.
    float smoothing = 4.0f;

    void Start() override;
    void LateUpdate() override;
    // Puts the camera at its place behind the target at once.
    void snap();

private:
    glm::vec3 desired() const;
    void aim();
    bool wasShown_ = false;
};

} // namespace kits
