// Procedural robot poses.
#include "game/hero/RobotPoser.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/runtime/Runtime.h"
#include "game/core/AnimatorParams.h"

namespace game {

namespace {
// Builds the robot's pose from the animator after each frame's updates, blending a walk swing with
// a crouch for attacks or a tuck for jumps. Joint angles are set outright, not added up, so a pose
// does not drift; only the walk phase carries over between frames. A joint the model lacks is
// skipped.
void turn(engine::GameObject& root, const char* joint, glm::vec3 euler)
{
    if (engine::GameObject* j = root.findChild(joint))
        j->transform().setLocalRotation(engine::Transform::fromEuler(euler));
}
} // namespace

void RobotPoser::LateUpdate()
{
    auto animator = getComponent<engine::Animator>();
    if (!animator)
        return;
    const float dt = runtime().time().deltaTime();
    const float speed = animator->getFloat(params::Speed);
    // At speed 1 and stride 1.6 the phase gains 1.6 full turns a second, one cycle per 0.625 s. At
    // speed 0 it holds still.
    phase_ += dt * stride * 6.2831853f * std::max(speed, 0.0f);
    const float swing = 35.0f * std::min(speed, 1.0f) * std::sin(phase_);
    auto state = animator->currentState(0);
    float crouch = 0.0f, fling = 0.0f, tuck = 0.0f;
    if (state.isName("Attack")) {
        float t = state.normalizedTime;
        // Rises to 1 at t = 0.3 and is back to 0 at 0.6; t = 0.45 gives 0.5. The max holds 0 after
        // that.
        crouch = t < 0.3f ? t / 0.3f : std::max(0.0f, 1.0f - (t - 0.3f) / 0.3f);
        fling = crouch;
    } else if (state.isName("Jump")) {
        // Half a sine wave, full at mid-jump; the cap keeps the tuck at 0 once the state runs past
        // its end.
        tuck = std::sin(std::min(state.normalizedTime, 1.0f) * 3.1415926f);
    }
    engine::GameObject& root = gameObject();
    turn(root, "Body/LeftLeg", {swing - 30.0f * crouch - 40.0f * tuck, 0, 0});
    turn(root, "Body/RightLeg", {-swing - 30.0f * crouch - 40.0f * tuck, 0, 0});
    // A shin bends only while its own leg swings negative: swing -35 bends the left by 28 degrees
    // and the right by 0.
    turn(root, "Body/LeftLeg/LeftShin", {std::max(0.0f, -swing) * 0.8f + 50.0f * crouch + 70.0f * tuck, 0, 0});
    turn(root, "Body/RightLeg/RightShin", {std::max(0.0f, swing) * 0.8f + 50.0f * crouch + 70.0f * tuck, 0, 0});
    turn(root, "Body/Torso/LeftArm", {-swing - 150.0f * fling, 0, -8.0f});
    turn(root, "Body/Torso/RightArm", {swing - 150.0f * fling, 0, 8.0f});
    turn(root, "Body/Torso", {12.0f * crouch, 0, 0});
    if (engine::GameObject* body = root.findChild("Body"))
        body->transform().setLocalPosition({0, -1.2f * crouch + 1.5f * tuck, 0});
}

} // namespace game
