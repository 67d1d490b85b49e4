// Transform maths: local values composed up the parent chain.
#include "engine/scene/Transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Composes local position, rotation and scale up the parent chain into world values. Setters store
// local values and call touch, which marks this transform and those below as stale; nothing is
// recomputed until it is read. localToWorld and version each clear their own flag, and both settle
// the parent first. World setters turn their argument into local values through the current
// parent.
const Transform* parentOf(const Transform& t)
{
    GameObject* p = t.gameObject().parent();
    return p ? &p->transform() : nullptr;
}
} // namespace

void Transform::touch() noexcept { markStale(); }

void Transform::markStale() const noexcept
{
    // With both flags set, everything below is already marked, since a child clears a flag only
    // after its parent has. If just one is set, the walk must go on to mark the other.
    if (versionStale_ && matrixStale_)
        return;
    versionStale_ = matrixStale_ = true;
    for (GameObject* child : owner_->children())
        child->transform().markStale();
}

void Transform::setLocalPosition(glm::vec3 p) noexcept
{
    localPosition_ = p;
    touch();
}
void Transform::setLocalRotation(glm::quat q) noexcept
{
    localRotation_ = glm::normalize(q);
    touch();
}
void Transform::setLocalScale(glm::vec3 s) noexcept
{
    localScale_ = s;
    touch();
}

glm::mat4 Transform::localMatrix() const noexcept
{
    // Read from the right: scale, then rotate, then move. Unrotated, with scale 2 and position
    // (5,0,0), the local point (1,0,0) lands at (7,0,0).
    return glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
           glm::scale(glm::mat4(1.0f), localScale_);
}

glm::mat4 Transform::localToWorld() const noexcept
{
    if (matrixStale_) {
        const Transform* p = parentOf(*this);
        world_ = p ? p->localToWorld() * localMatrix() : localMatrix();
        matrixStale_ = false;
    }
    return world_;
}

glm::vec3 Transform::position() const noexcept
{
    if (const Transform* p = parentOf(*this))
        return p->transformPoint(localPosition_);
    return localPosition_;
}

glm::quat Transform::rotation() const noexcept
{
    // Multiplies quaternions up the chain on each call and leaves scale out, unlike position,
    // which goes through the parent's matrix.
    if (const Transform* p = parentOf(*this))
        return p->rotation() * localRotation_;
    return localRotation_;
}

void Transform::setPosition(glm::vec3 p) noexcept
{
    if (const Transform* parent = parentOf(*this))
        setLocalPosition(parent->inverseTransformPoint(p));
    else
        setLocalPosition(p);
}

void Transform::setRotation(glm::quat q) noexcept
{
    // Solves parent * local = q for local, so the inverse belongs on the left.
    if (const Transform* parent = parentOf(*this))
        setLocalRotation(glm::inverse(parent->rotation()) * q);
    else
        setLocalRotation(q);
}

glm::quat Transform::fromEuler(glm::vec3 d) noexcept
{
    glm::vec3 r = glm::radians(d);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first: Z, then X, then Y. toEuler relies on this order.
    return qy * qx * qz;
}

glm::vec3 Transform::toEuler(glm::quat q) noexcept
{
    // Inverse of Y*X*Z; angles brought into 0..360 as players and designers read them.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sx = -m[2][1];
    // Rounding can push the sine slightly past 1, where asin would give NaN.
    sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near 90 degrees of pitch, Y and Z turn about the same axis, so Z is set to 0 and Y takes
        // the whole turn: (90,30,10) reads back as (90,20,0), the same rotation.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        // fmod keeps the sign, so -90 becomes 270 after the addition. Values a hair from 0 or 360
        // become exactly 0.
        deg[i] = std::fmod(deg[i], 360.0f);
        if (deg[i] < 0.0f)
            deg[i] += 360.0f;
        if (std::fabs(deg[i] - 360.0f) < 1e-3f || std::fabs(deg[i]) < 1e-4f)
            deg[i] = 0.0f;
    }
    return deg;
}

glm::vec3 Transform::eulerAngles() const noexcept { return toEuler(rotation()); }
void Transform::setEulerAngles(glm::vec3 degrees) noexcept { setRotation(fromEuler(degrees)); }

glm::vec3 Transform::forward() const noexcept { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const noexcept { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const noexcept { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::transformPoint(glm::vec3 local) const noexcept
{
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(glm::vec3 world) const noexcept
{
    // A zero scale here or above leaves the matrix without an inverse.
    return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(world, 1.0f));
}

// Several moves between two reads raise the number once, so it tells that something changed, not
// how often.
uint32_t Transform::version() const noexcept
{
    // Only a change here or above marks it, so each time it is found marked it is one more. The chain
    // above is settled first: an unmarked child under a marked parent would be missed by the next move.
    if (versionStale_) {
        if (const Transform* p = parentOf(*this))
            p->version();
        ++version_;
        versionStale_ = false;
    }
    return version_;
}

} // namespace engine
