// Strike poses.
#include "game/hero/StrikePoser.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/Animator.h"
#include "engine/messages/Fields.h"
#include "engine/runtime/Runtime.h"
#include "game/hero/PoseCurves.h"
#include "game/hero/RobotPoser.h"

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

// The turn that takes direction `a` onto direction `b` (both of length 1).
glm::quat between(glm::vec3 a, glm::vec3 b)
{
    const float c = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    glm::vec3 axis = glm::cross(a, b);
    if (glm::length(axis) < 1e-6f)
        return c > 0.0f ? glm::quat(1, 0, 0, 0) : glm::angleAxis(3.1415927f, glm::vec3(1, 0, 0));
    return glm::angleAxis(std::acos(c), glm::normalize(axis));
}

const char* const kArm = "Body/Torso/RightArm";
const char* const kForearm = "Body/Torso/RightArm/RightForearm";
const char* const kFist = "Body/Torso/RightArm/RightForearm/RightFist";

// Turns a joint further, about its own axes, from where its pose left it. Not at all by nothing: even a
// turn by nothing would round the pose that a strike rides on.
void further(engine::GameObject& root, const char* joint, glm::vec3 euler)
{
    if (euler == glm::vec3(0.0f))
        return;
    if (engine::GameObject* j = root.findChild(joint))
        j->transform().setLocalRotation(j->transform().localRotation() * engine::Transform::fromEuler(euler));
}

// The fist's parts are on while reach(t) > 0.5, from 15 % to 55 % of the punch: the wind-up lives before
// that and the settle after it, and both are nothing at its edges, so the fist meets what it always met.
constexpr float kStrikeFrom = 0.15f, kStrikeTo = 0.55f;

} // namespace

void StrikePoser::reflect(engine::ClassInfo& info)
{
    info.field("striker", &StrikePoser::striker)
        .optional() // none: no fist to pose
        .field("fist", &StrikePoser::fist)
        .optional() // none: no punch volume to switch
        .field("aim", &StrikePoser::aim)
        .optional() // none: every punch straight ahead
        .field("gun", &StrikePoser::gun)
        .optional(); // none: the gun arm follows the animator only
}

void StrikePoser::Start()
{
    partsOn_ = true;
    setParts(false);
    if (engine::GameObject* f = gameObject().findChild(kFist)) {
        fistRest_ = f->transform().localPosition();
        fistRestKnown_ = true;
    }
}

void StrikePoser::setParts(bool on)
{
    if (on == partsOn_)
        return;
    for (engine::Collider* c : {striker.tryGet(), fist.tryGet()})
        if (c)
            c->setEnabled(on);
    partsOn_ = on;
}

// The straight arm turned from its walk pose toward the aim point by `punch`, and the fist driven out along it.
void StrikePoser::aimArm(engine::GameObject& root, float punch)
{
    engine::GameObject* arm = root.findChild(kArm);
    engine::GameObject* torso = root.findChild("Body/Torso");
    MeleeAim* a = aim.tryGet();
    if (!arm || !torso || !a)
        return;
    const glm::vec3 shoulder = arm->transform().position();
    const std::optional<glm::vec3> at = a->aimPoint(shoulder);
    if (!at)
        return;
    const glm::vec3 to = *at - shoulder;
    const float distance = glm::length(to);
    if (distance < 1e-3f)
        return;
    const glm::vec3 local = glm::inverse(torso->transform().rotation()) * (to / distance);
    const glm::quat full = between(glm::vec3(0, -1, 0), glm::normalize(local));
    arm->transform().setLocalRotation(glm::slerp(arm->transform().localRotation(), full, punch));
    if (engine::GameObject* forearm = root.findChild(kForearm))
        forearm->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    // A little past the aim point, so the fist sinks into what it strikes.
    const float piston = std::clamp(distance + 0.3f - kArmLength, 0.0f, kMaxPiston);
    if (engine::GameObject* f = root.findChild(kFist); f && fistRestKnown_)
        f->transform().setLocalPosition(fistRest_ - glm::vec3(0, piston * punch, 0));
}

void StrikePoser::LateUpdate()
{
    auto animator = getComponent<engine::Animator>();
    if (!animator)
        return;
    engine::GameObject& root = gameObject();
    const auto state = animator->currentState(0);
    float punch = 0.0f;
    if (fistRestKnown_)
        if (engine::GameObject* f = root.findChild(kFist))
            f->transform().setLocalPosition(fistRest_);
    auto weight = getComponent<RobotPoser>();
    const bool gunOut = gun.valid() && gun->enabled();
    const bool flourish = weight && weight->flourish;
    if (state.isName("Action.Punch")) {
        const float t = state.normalizedTime;
        punch = reach(t);
        turn(root, "Body/Torso", {0, -25.0f * punch, 0});
        if (aim.valid() && aim->target()) {
            aimArm(root, punch);
        } else {
            turn(root, kArm, {-90.0f * punch, 0, 8.0f});
            turn(root, kForearm, {-10.0f * punch, 0, 0});
        }
        if (flourish) {
            // Drawn back and the chest turned away before the blow; past rest and back after it.
            const float cock = pose::bump(t, 0.0f, kStrikeFrom);
            const float settle = pose::bump(t, kStrikeTo, 0.85f), rebound = pose::bump(t, 0.85f, 1.0f);
            further(root, kArm, {75.0f * cock + 28.0f * settle - 6.0f * rebound, 0, 0});
            further(root, "Body/Torso", {0, 22.0f * cock - 10.0f * settle + 3.0f * rebound, 0});
            // The other arm pulls back as this one drives out, all through the punch.
            further(root, "Body/Torso/LeftArm", {-30.0f * cock + 40.0f * punch, 0, 0});
        }
    } else if (state.isName("Kick")) {
        const float t = state.normalizedTime;
        const float k = reach(t);
        turn(root, "Body/RightLeg", {-60.0f * k, 0, 0});
        turn(root, "Body/RightLeg/RightShin", {0, 0, 0});
        turn(root, "Body/LeftLeg", {10.0f * k, 0, 0});
        if (flourish && !gunOut) {
            // The leg is the kick's reach and stays as it was; above it the body gathers forward, leans back
            // against the swing with the arms out for balance, and rocks forward past upright as it ends.
            turn(root, "Body/Torso",
                 {pose::keyed(t, {{0, 0}, {0.08f, 9}, {0.3f, -16}, {0.55f, -10}, {0.75f, 6}, {0.9f, -2}, {1, 0}}), 0,
                  0});
            const float spread = 30.0f * k;
            turn(root, "Body/Torso/LeftArm",
                 {pose::keyed(t, {{0, 0}, {0.08f, 25}, {0.3f, -35}, {0.6f, -20}, {0.8f, 8}, {1, 0}}), 0,
                  -8.0f - spread});
            turn(root, kArm,
                 {pose::keyed(t, {{0, 0}, {0.08f, -12}, {0.3f, 35}, {0.8f, -5}, {1, 0}}), 0, 8.0f + spread});
        }
    } else if (state.isName("Fire") || (gun.valid() && gun->enabled())) {
        turn(root, "Body/Torso/RightArm", {-90.0f, 0, 8.0f});
    }
    setParts(punch > 0.5f);
}

} // namespace game
