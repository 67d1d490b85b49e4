#include "game/hero/MeleeAim.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "engine/messages/Fields.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"
#include "game/combat/StructureHit.h"
#include "game/core/Tags.h"
#include "kits/thirdperson/ThirdPersonBase.h"

namespace game {

namespace {

glm::vec3 flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

// The point of the box nearest `p` across the ground.
glm::vec3 nearestOnGround(const engine::Bounds& b, glm::vec3 p)
{
    return {std::clamp(p.x, b.min.x, b.max.x), 0.0f, std::clamp(p.z, b.min.z, b.max.z)};
}

bool isEnemy(const engine::GameObject& o)
{
    for (const engine::GameObject* p = &o; p; p = p->parent())
        if (p->compareTag(tags::Enemy))
            return true;
    return false;
}

float yawOf(glm::vec3 d) { return glm::degrees(std::atan2(d.x, d.z)); }

// Where the robot turns to face it: an enemy's middle, a structure's nearest side.
glm::vec3 facingPoint(const engine::Collider& c, glm::vec3 from)
{
    const engine::Bounds b = c.bounds();
    return isEnemy(c.gameObject()) ? flat(b.center()) : nearestOnGround(b, from);
}

// Seconds a strike keeps its target for the limbs to swing at.
constexpr double kStrikeHold = 0.9;

} // namespace

void MeleeAim::reflect(engine::ClassInfo& info)
{
    info.field("reach", &MeleeAim::reach)
        .field("cone", &MeleeAim::cone)
        .field("standOff", &MeleeAim::standOff)
        .field("turnRate", &MeleeAim::turnRate)
        .field("closeInTime", &MeleeAim::closeInTime);
}

engine::Collider* MeleeAim::nearest() const
{
    const glm::vec3 at = transform().position();
    glm::vec3 ahead = flat(transform().forward());
    ahead = glm::length(ahead) > 1e-6f ? glm::normalize(ahead) : glm::vec3(0, 0, 1);
    const float cosCone = std::cos(glm::radians(cone));
    engine::Collider* best = nullptr;
    float bestDistance = reach;
    // High enough to take in a tall structure's lower walls as well as a trooper at the robot's feet.
    const glm::vec3 centre = at + glm::vec3(0, 3.0f, 0);
    for (engine::Collider* c : runtime().service<engine::PhysicsWorld>().overlapSphere(centre, reach + 3.0f)) {
        engine::GameObject& o = c->gameObject();
        if (!o.activeInHierarchy())
            continue;
        bool mine = false;
        for (const engine::GameObject* p = &o; p && !mine; p = p->parent())
            mine = p == &gameObject();
        if (mine || !(isEnemy(o) || structureOf(o)))
            continue;
        const glm::vec3 near = nearestOnGround(c->bounds(), at);
        const glm::vec3 off = near - flat(at);
        const float d = glm::length(off);
        if (d > bestDistance)
            continue;
        // Standing against it (or inside its box) counts as ahead.
        const glm::vec3 toward = flat(facingPoint(*c, at) - at);
        if (d > 0.5f && glm::length(toward) > 1e-3f && glm::dot(glm::normalize(toward), ahead) < cosCone)
            continue;
        best = c;
        bestDistance = d;
    }
    return best;
}

bool MeleeAim::strike(Strike kind)
{
    engine::Collider* c = nearest();
    struck_ = c;
    turning_ = false;
    closeInLeft_ = 0.0f;
    if (!c)
        return false;
    struckAt_ = runtime().time().time();
    const glm::vec3 at = transform().position();
    const glm::vec3 face = facingPoint(*c, at) - flat(at);
    if (glm::length(flat(face)) > 1e-3f) {
        yaw_ = yawOf(face);
        turning_ = true;
    }
    // Straight along the new facing, until its nearest side is the stand-off away.
    const float gap = glm::length(nearestOnGround(c->bounds(), at) - flat(at)) - standOff;
    if (kind != Strike::Slam && turning_ && gap > 0.0f) {
        closeIn_ = glm::normalize(flat(face)) * gap;
        closeInLeft_ = closeInTime;
    }
    return true;
}

engine::GameObject* MeleeAim::target() const
{
    if (!struck_.valid() || runtime().time().time() - struckAt_ > kStrikeHold)
        return nullptr;
    return &struck_->gameObject();
}

std::optional<glm::vec3> MeleeAim::aimPoint(glm::vec3 from) const
{
    if (!target())
        return std::nullopt;
    const engine::Bounds b = struck_->bounds();
    const glm::vec3 centre = flat(b.center());
    glm::vec3 p = nearestOnGround(b, from);
    // A little into the body, so the fist meets it rather than grazing its box's corner.
    const glm::vec3 in = centre - p;
    if (const float l = glm::length(in); l > 1e-3f)
        p += in * (std::min(l, 0.4f) / l);
    const float low = b.min.y + 0.5f, high = b.max.y - 0.3f;
    p.y = low < high ? std::clamp(from.y - 1.0f, low, high) : b.center().y;
    return p;
}

void MeleeAim::FixedUpdate()
{
    const float dt = runtime().time().fixedDeltaTime();
    if (turning_) {
        const float now = yawOf(transform().forward());
        const float left = std::remainder(yaw_ - now, 360.0f);
        const float step = turnRate * dt;
        const float yaw = std::fabs(left) <= step ? yaw_ : now + std::copysign(step, left);
        turning_ = std::fabs(left) > step;
        const glm::quat q = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
        if (auto body = getComponent<engine::Rigidbody>())
            body->moveRotation(q);
        else
            transform().setRotation(q);
        // The walk's own settling turns toward its last direction: make that the new facing.
        if (auto base = getComponent<kits::ThirdPersonBase>())
            base->setLastDirection(q * glm::vec3(0, 0, 1));
    }
    if (closeInLeft_ > 0.0f) {
        const float share = std::min(1.0f, dt / closeInLeft_);
        const glm::vec3 step = closeIn_ * share;
        closeIn_ -= step;
        closeInLeft_ = share >= 1.0f ? 0.0f : closeInLeft_ - dt;
        transform().setPosition(transform().position() + step);
    }
}

} // namespace game
