// Switches the hero between the robot and the helicopter: controls at once, bodies and cameras after the effect.
#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Routine.h"

namespace game {

// Lives on an object that stays shown in both forms (its routines must outlive the robot being hidden),
// with an AudioSource holding the transformation sound.
class AnimatorPlayerScript : public engine::Behaviour<AnimatorPlayerScript> {
public:
    static constexpr std::string_view className = "AnimatorPlayerScript";
    static void reflect(engine::ClassInfo& info);

    static constexpr float kSwapDelay = 2.6f;
    static constexpr float kEffectAfterSwap = 1.0f;

    engine::Ref<engine::GameObject> robot;
    engine::Ref<engine::GameObject> ballParent;
    engine::Ref<engine::GameObject> ball;
    engine::Ref<engine::GameObject> planeControls;
    engine::Ref<engine::GameObject> RobotControls;
    // True while the robot is the current form. Taken from what the scene shows before the first frame.
    bool RobotActive = false;
    engine::Ref<engine::GameObject> fireManager;
    engine::Ref<engine::GameObject> transformButton;
    engine::Ref<engine::GameObject> robotCam;
    engine::Ref<engine::GameObject> ballParticles;
    engine::Ref<engine::GameObject> robotParticles;
    // How far above the robot's feet the helicopter appears, so its skids clear the ground.
    float vehicleLift = 1.0f;

    void TransformFunction();
    engine::GameObject* GetRobot() { return robot.tryGet(); }
    // A change has started and its bodies have not swapped yet.
    bool changing() const noexcept { return pending_ > 0; }

    void Start() override;
    void Update() override;

private:
    engine::Routine hideRobot();
    engine::Routine hideVehicle();
    // Takes the form the scene shows as current when the two disagree (first frame, scene reset).
    void adoptShownForm(bool always);
    void showFormControls(bool robotForm);
    static void showEffect(engine::GameObject& effect, glm::vec3 at);

    // What the changes under way last showed of the two bodies and the two sets of controls; anything
    // else (the scene reset) rearranging them mid-change has the last word.
    struct Shown {
        bool robot, vehicle, robotControls, vehicleControls;
        bool operator==(const Shown&) const = default;
    };
    Shown seen() const;
    int pending_ = 0; // changes whose bodies have not swapped yet; a second M starts one before the first swaps
    Shown left_{};
};

} // namespace game
