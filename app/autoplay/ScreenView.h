// What a player can see at one moment: the scene, the controls that a tap would reach, the HUD's
// numbers and bars, and the targets in the camera's view. The bot reads nothing else.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Object.h"

namespace engine {
class GameObject;
class Runtime;
} // namespace engine

namespace app::autoplay {

enum class TargetKind { Enemy, Structure, Pedestrian, HealthBox, Officer };

struct SeenTarget {
    engine::Ref<engine::GameObject> object; // the tagged object the player recognises
    TargetKind kind;
    glm::vec3 position;
};

struct SeenControl {
    std::string name;
    std::string path; // names from the root, so two "Restart" buttons are told apart by their panel
    glm::vec2 centre; // window pixels
};

struct ScreenView {
    std::string scene;
    std::vector<SeenControl> buttons;  // tappable now: shown, interactable and on top at their centre
    std::optional<glm::vec2> stick;    // centre of the on-screen stick when shown
    float stickReach = 80.0f;          // pixels the knob travels for a full tilt
    // The HUD: remaining targets and the vital bars (fill 0..1); absent while not shown.
    std::optional<int> enemiesLeft, structuresLeft, pedestriansLeft;
    std::optional<float> health, stamina, energy;
    std::vector<SeenTarget> targets; // in the camera's view this frame
    // Where the player stands and which way "ahead" is on screen: the camera's level forward.
    std::optional<glm::vec3> hero;
    glm::vec3 cameraForward{0.0f, 0.0f, 1.0f};
    // The view itself: where it looks from and along (the crosshair sits at its centre).
    glm::vec3 cameraEye{0.0f}, cameraLook{0.0f, 0.0f, 1.0f};

    const SeenControl* button(std::string_view name, std::string_view pathPart = {}) const;
};

ScreenView look(engine::Runtime& rt);

} // namespace app::autoplay
