// Procedural robot poses.
#include "game/hero/RobotPoser.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/runtime/Runtime.h"
#include "game/core/AnimatorParams.h"
#include "game/hero/FireManagerScript.h"
#include "game/hero/MoveBehaviour.h"
#include "game/hero/PoseCurves.h"
#include "game/hero/StrikePoser.h"

namespace game {

namespace {
void turn(engine::GameObject& root, const char* joint, glm::vec3 euler)
{
    if (engine::GameObject* j = root.findChild(joint))
        j->transform().setLocalRotation(engine::Transform::fromEuler(euler));
}

// The torso's height, the hips, the head and the forearms: the bare poses leave them be (but for the punch's
// forearm).
const char* const kKeptJoints[] = {"Body/Torso", "Body/Pelvis", "Body/Torso/Head", "Body/Torso/LeftArm/LeftForearm",
                                   "Body/Torso/RightArm/RightForearm"};
} // namespace

bool RobotPoser::free(engine::Animator& animator)
{
    const auto state = animator.currentState(0);
    if (state.isName("Action.Punch") || state.isName("Kick") || state.isName("Fire"))
        return false;
    if (FireManagerScript::shared(runtime()).ShouldKick)
        return false; // the foot kicks for a while after the kick's pose
    auto strikes = getComponent<StrikePoser>();
    return !(strikes && strikes->gun.valid() && strikes->gun->enabled());
}

// Entering the weighted poses, what they will turn is noted; leaving them, put back as it was.
void RobotPoser::keep(bool weighted)
{
    if (weighted == weighted_)
        return;
    for (int i = 0; i < kKept; ++i)
        if (engine::GameObject* j = gameObject().findChild(kKeptJoints[i])) {
            if (weighted) {
                keptAt_[i] = j->transform().localPosition();
                kept_[i] = j->transform().localRotation();
            } else {
                j->transform().setLocalPosition(keptAt_[i]);
                j->transform().setLocalRotation(kept_[i]);
            }
        }
    weighted_ = weighted;
}

void RobotPoser::LateUpdate()
{
    auto animator = getComponent<engine::Animator>();
    if (!animator)
        return;
    const float dt = runtime().time().deltaTime();
    const float speed = animator->getFloat(params::Speed);
    phase_ += dt * stride * 6.2831853f * std::max(speed, 0.0f);
    idle_ += dt;
    const float swing = 35.0f * std::min(speed, 1.0f) * std::sin(phase_);
    auto state = animator->currentState(0);
    float crouch = 0.0f, fling = 0.0f, tuck = 0.0f;
    if (state.isName("Attack")) {
        float t = state.normalizedTime;
        crouch = t < 0.3f ? t / 0.3f : std::max(0.0f, 1.0f - (t - 0.3f) / 0.3f);
        fling = crouch;
    } else if (state.isName("Jump")) {
        tuck = std::sin(std::min(state.normalizedTime, 1.0f) * 3.1415926f);
    }
    engine::GameObject& root = gameObject();
    // The fireball and the slam share the attack's state; which one it is, is known as it starts.
    if (state.isName("Attack") && !inAttack_) {
        auto walker = getComponent<MoveBehaviour>();
        throwing_ = walker && walker->fire && !walker->attack;
    }
    inAttack_ = state.isName("Attack");
    const bool weighted = flourish && free(*animator);
    keep(weighted);
    if (!weighted) {
        turn(root, "Body/LeftLeg", {swing - 30.0f * crouch - 40.0f * tuck, 0, 0});
        turn(root, "Body/RightLeg", {-swing - 30.0f * crouch - 40.0f * tuck, 0, 0});
        turn(root, "Body/LeftLeg/LeftShin", {std::max(0.0f, -swing) * 0.8f + 50.0f * crouch + 70.0f * tuck, 0, 0});
        turn(root, "Body/RightLeg/RightShin", {std::max(0.0f, swing) * 0.8f + 50.0f * crouch + 70.0f * tuck, 0, 0});
        turn(root, "Body/Torso/LeftArm", {-swing - 150.0f * fling, 0, -8.0f});
        turn(root, "Body/Torso/RightArm", {swing - 150.0f * fling, 0, 8.0f});
        turn(root, "Body/Torso", {12.0f * crouch, 0, 0});
        if (engine::GameObject* body = root.findChild("Body"))
            body->transform().setLocalPosition({0, -1.2f * crouch + 1.5f * tuck, 0});
        return;
    }

    // The walk: the body drops as the legs spread and rises as they pass, the hips turn and tip with the
    // stepping leg, the chest turns against them and the head holds steady; standing, a slow breath. All of
    // it above the legs, which walk as they always did: the foot that kicks stays where it was.
    const float s = std::clamp(speed, 0.0f, 1.0f), wave = std::sin(phase_),
                breath = std::sin(idle_ * 1.7f) * (1.0f - s);
    float leg[2] = {swing, -swing}, shin[2] = {std::max(0.0f, -swing) * 0.8f, std::max(0.0f, swing) * 0.8f};
    float arm[2] = {-swing, swing}, forearm[2] = {-(8.0f + 30.0f * std::max(0.0f, wave)) * s - 6.0f,
                                                  -(8.0f + 30.0f * std::max(0.0f, -wave)) * s - 6.0f};
    float spread = 8.0f, bodyY = 0.0f, chestY = -0.16f * s * wave * wave + 0.03f * breath;
    glm::vec3 hips{0.0f, 4.0f * s * wave, 2.5f * s * wave};
    glm::vec3 chest{6.0f * s + 1.5f * breath, -9.0f * s * wave, -2.0f * s * wave};
    glm::vec3 head{-5.0f * s, 6.0f * s * wave, 0.0f};
    const float t = std::min(state.normalizedTime, 1.0f);
    if (inAttack_ && throwing_) {
        // The fireball: the right arm drawn back, thrown as the ball leaves, and let fall through.
        arm[1] = pose::keyed(t, {{0, swing}, {0.45f, 60}, {0.66f, -115}, {0.8f, -95}, {1, 0}});
        arm[0] = pose::keyed(t, {{0, -swing}, {0.45f, -30}, {0.66f, 35}, {1, 0}});
        chest = {pose::keyed(t, {{0, 0}, {0.45f, -6}, {0.66f, 14}, {1, 0}}),
                 pose::keyed(t, {{0, 0}, {0.45f, 22}, {0.66f, -24}, {0.85f, 4}, {1, 0}}), 0};
        chestY = pose::keyed(t, {{0, 0}, {0.45f, -0.2f}, {0.66f, -0.45f}, {1, 0}});
    } else if (state.isName("Attack")) {
        // The slam: up on the toes with both fists raised, down hard as the blow lands, a rebound, then still.
        const float a = pose::keyed(t, {{0, 0}, {0.42f, -170}, {0.64f, -35}, {0.75f, -30}, {1, 0}});
        arm[0] = arm[1] = a;
        forearm[0] = forearm[1] = pose::keyed(t, {{0, -6}, {0.42f, -25}, {0.64f, -10}, {1, -6}});
        const float l = pose::keyed(t, {{0, 0}, {0.42f, -8}, {0.64f, -38}, {0.72f, -34}, {0.88f, 3}, {1, 0}});
        const float k = pose::keyed(t, {{0, 0}, {0.42f, 12}, {0.64f, 72}, {0.72f, 66}, {0.88f, -3}, {1, 0}});
        leg[0] = leg[1] = l;
        shin[0] = shin[1] = k;
        spread = pose::keyed(t, {{0, 8}, {0.42f, 14}, {0.64f, 22}, {1, 8}});
        chest = {pose::keyed(t, {{0, 0}, {0.42f, -12}, {0.64f, 28}, {0.72f, 22}, {0.88f, -4}, {1, 0}}), 0, 0};
        head = {pose::keyed(t, {{0, 0}, {0.42f, -10}, {0.64f, -12}, {1, 0}}), 0, 0};
        bodyY = pose::keyed(t, {{0, 0}, {0.42f, 0.35f}, {0.64f, -1.5f}, {0.72f, -1.3f}, {0.88f, 0.1f}, {1, 0}});
        chestY = 0.0f;
        hips = glm::vec3(0.0f);
    } else if (state.isName("Jump")) {
        // The jump: a crouch to spring from, arms thrown up, the tuck over the top, legs reaching for the
        // ground, and the landing taken in the knees.
        const float squash = pose::bump(t, 0.0f, 0.16f), up = pose::bump(t, 0.1f, 0.6f),
                    over = pose::bump(t, 0.12f, 1.0f), land = pose::bump(t, 0.82f, 1.0f);
        leg[0] = leg[1] = -25.0f * squash - 40.0f * over - 20.0f * land;
        shin[0] = shin[1] = 50.0f * squash + 70.0f * over + 40.0f * land;
        arm[0] = arm[1] = 40.0f * squash - 130.0f * up;
        forearm[0] = forearm[1] = -20.0f * up - 6.0f;
        chest = {15.0f * squash - 8.0f * up + 10.0f * land, 0, 0};
        bodyY = -0.7f * squash + 1.5f * over - 0.5f * land;
        chestY = 0.0f;
        hips = glm::vec3(0.0f);
    }
    for (int i = 0; i < 2; ++i) {
        const std::string side = i == 0 ? "Left" : "Right";
        const float out = i == 0 ? -1.0f : 1.0f;
        turn(root, ("Body/" + side + "Leg").c_str(), {leg[i], 0, 0});
        turn(root, ("Body/" + side + "Leg/" + side + "Shin").c_str(), {shin[i], 0, 0});
        turn(root, ("Body/Torso/" + side + "Arm").c_str(), {arm[i], 0, out * spread});
        turn(root, ("Body/Torso/" + side + "Arm/" + side + "Forearm").c_str(), {forearm[i], 0, 0});
    }
    turn(root, "Body/Torso", chest);
    turn(root, "Body/Torso/Head", head);
    turn(root, "Body/Pelvis", hips);
    if (engine::GameObject* torso = root.findChild("Body/Torso"))
        torso->transform().setLocalPosition(keptAt_[0] + glm::vec3(0, chestY, 0));
    if (engine::GameObject* body = root.findChild("Body"))
        body->transform().setLocalPosition({0, bodyY, 0});
}

} // namespace game
