// Strike poses.
#include "game/hero/StrikePoser.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/messages/Fields.h"
#include "engine/runtime/Runtime.h"

namespace game {

namespace {

// Lays punch, kick and aim poses over the joints and switches the striker collider with the punch.
// It sets some of the same joints as RobotPoser, so on a shared object its LateUpdate has to run
// second or the walk pose replaces the strike. States it does not know leave the joints alone.
void turn(engine::GameObject& root, const char* joint, glm::vec3 euler)
{
    if (engine::GameObject* j = root.findChild(joint))
        j->transform().setLocalRotation(engine::Transform::fromEuler(euler));
}

// Out fast, back slower: 0 at the start, 1 at 30 %, 0 again at 80 %.
float reach(float t) { return t < 0.3f ? t / 0.3f : std::max(0.0f, 1.0f - (t - 0.3f) / 0.5f); }

} // namespace

void StrikePoser::reflect(engine::ClassInfo& info)
{
    info.field("striker", &StrikePoser::striker)
        .optional() // none: no fist to pose
        .field("gun", &StrikePoser::gun)
        .optional(); // none: the gun arm follows the animator only
}

void StrikePoser::Start()
{
    strikerOn_ = true;
    if (auto* s = striker.tryGet()) {
        // Off from the start, with strikerOn_ kept equal to the collider's state, because
        // LateUpdate acts only on a difference.
        s->setEnabled(false);
        strikerOn_ = false;
    }
}

void StrikePoser::LateUpdate()
{
    auto animator = getComponent<engine::Animator>();
    if (!animator)
        return;
    engine::GameObject& root = gameObject();
    const auto state = animator->currentState(0);
    float punch = 0.0f;
    if (state.isName("Action.Punch")) {
        punch = reach(state.normalizedTime);
        turn(root, "Body/Torso/RightArm", {-90.0f * punch, 0, 8.0f});
        turn(root, "Body/Torso/RightArm/RightForearm", {-10.0f * punch, 0, 0});
        turn(root, "Body/Torso", {0, -25.0f * punch, 0});
    } else if (state.isName("Kick")) {
        const float k = reach(state.normalizedTime);
        turn(root, "Body/RightLeg", {-60.0f * k, 0, 0});
        // Straightens the knee, clearing a bend the walk pose may have set.
        turn(root, "Body/RightLeg/RightShin", {0, 0, 0});
        turn(root, "Body/LeftLeg", {10.0f * k, 0, 0});
    } else if (state.isName("Fire") || (gun.valid() && gun->enabled())) {
        turn(root, "Body/Torso/RightArm", {-90.0f, 0, 8.0f});
    }
    // With reach as above, the fist is on for t between 0.15 and 0.55. Any other state leaves
    // punch at 0, so an interrupted punch also turns it off.
    const bool on = punch > 0.5f;
    if (auto* s = striker.tryGet(); s && on != strikerOn_) {
        s->setEnabled(on);
        strikerOn_ = on;
    }
}

} // namespace game
