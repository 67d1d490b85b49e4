// The physics components: settings, forces and registration with the runtime's physics world.
#include <algorithm>
#include <cmath>

#include "engine/messages/Fields.h"
#include "engine/physics/backend/BulletWorld.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using namespace physics_detail;

// --- Collider --------------------------------------------------------------------------------

void Collider::reflect(ClassInfo& info) { info.property("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger); }

Collider::~Collider()
{
    // The destructor is the last point at which the world can be told to forget this address. A
    // collider that never registered still has world_ null and skips the call.
    if (world_)
        world_->removeCollider(*this);
}

void Collider::OnEnable() { runtime().service<PhysicsWorld>().addCollider(*this); }

void Collider::OnDisable()
{
    if (world_)
        world_->removeCollider(*this);
}

// Leaves the world through the same guarded path as OnDisable, so a collider destroyed without
// being disabled first is taken out as well.
void Collider::OnDestroy() { OnDisable(); }

void Collider::setIsTrigger(bool value)
{
    if (isTrigger_ == value)
        return;
    isTrigger_ = value;
    shapeChanged();
}

void Collider::shapeChanged()
{
    // Outside a world there is nothing to rebuild. The setters still store their value, and
    // shape() reads the stored fields whenever it is asked.
    if (world_)
        world_->colliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const
{
    // Controllers and meshes answer null even when a Rigidbody sits on their object or a parent,
    // so callers see them as moved by no body.
    if (componentCast<const CharacterController>(this) || componentCast<const MeshCollider>(this))
        return nullptr;
    // The search starts at the collider's own object and climbs. A disabled Rigidbody is passed
    // over rather than ending the search, so an active one further up can still be found.
    for (GameObject* o = &gameObject(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* rb = componentCast<Rigidbody>(comp.get()); rb && rb->isActiveAndEnabled())
                return rb;
    return nullptr;
}

Bounds Collider::bounds() const
{
    // Setters only report a change, so pending changes are applied before body_ and part_ are
    // read; otherwise the box could describe the old shape.
    if (world_)
        world_->flush();
    btVector3 lo, hi;
    if (body_ && body_->compound && part_ < body_->compound->getNumChildShapes()) {
        // A compound child's transform is relative to the body, so the two are multiplied in this
        // order to give the child's world pose. Only this collider's part is measured, not the
        // whole compound.
        btTransform pose = body_->object->getWorldTransform() * body_->compound->getChildTransform(part_);
        body_->compound->getChildShape(part_)->getAabb(pose, lo, hi);
    } else if (body_) {
        body_->object->getCollisionShape()->getAabb(body_->object->getWorldTransform(), lo, hi);
    } else {
        // Out of the world: the shape's own box around its centre, unrotated.
        ShapeDesc d = shape();
        glm::vec3 c = transform().transformPoint(d.center);
        glm::vec3 h = d.kind == ShapeDesc::Box ? d.halfExtents : glm::vec3(d.radius);
        // Height includes the caps, so half of it reaches the tip: radius 0.5 and height 2 along y
        // give half extents (0.5, 1, 0.5).
        if (d.kind == ShapeDesc::Capsule)
            h[std::clamp(d.axis, 0, 2)] = d.height * 0.5f;
        return {c - h, c + h};
    }
    return {gl(lo), gl(hi)};
}

void BoxCollider::reflect(ClassInfo& info)
{
    Collider::reflect(info);
    info.property("size", &BoxCollider::size, &BoxCollider::setSize)
        .property("center", &BoxCollider::center, &BoxCollider::setCenter);
}
void BoxCollider::setSize(glm::vec3 s)
{
    // A negative size would turn into negative half extents in shape(), so only the magnitude is
    // kept.
    size_ = glm::abs(s);
    shapeChanged();
}
void BoxCollider::setCenter(glm::vec3 c)
{
    center_ = c;
    shapeChanged();
}
ShapeDesc BoxCollider::shape() const
{
    ShapeDesc d;
    d.kind = ShapeDesc::Box;
    d.center = center_;
    d.halfExtents = size_ * 0.5f;
    return d;
}

void SphereCollider::reflect(ClassInfo& info)
{
    Collider::reflect(info);
    info.property("radius", &SphereCollider::radius, &SphereCollider::setRadius)
        .property("center", &SphereCollider::center, &SphereCollider::setCenter);
}
void SphereCollider::setRadius(float r)
{
    radius_ = std::fabs(r);
    shapeChanged();
}
void SphereCollider::setCenter(glm::vec3 c)
{
    center_ = c;
    shapeChanged();
}
ShapeDesc SphereCollider::shape() const
{
    ShapeDesc d;
    d.kind = ShapeDesc::Sphere;
    d.center = center_;
    d.radius = radius_;
    return d;
}

void CapsuleCollider::reflect(ClassInfo& info)
{
    Collider::reflect(info);
    info.property("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius)
        .property("height", &CapsuleCollider::height, &CapsuleCollider::setHeight)
        .property("direction", &CapsuleCollider::direction, &CapsuleCollider::setDirection)
        .property("center", &CapsuleCollider::center, &CapsuleCollider::setCenter);
}
void CapsuleCollider::setRadius(float r)
{
    radius_ = std::fabs(r);
    shapeChanged();
}
void CapsuleCollider::setHeight(float h)
{
    height_ = std::fabs(h);
    shapeChanged();
}
void CapsuleCollider::setDirection(int axis)
{
    direction_ = std::clamp(axis, 0, 2);
    shapeChanged();
}
void CapsuleCollider::setCenter(glm::vec3 c)
{
    center_ = c;
    shapeChanged();
}
ShapeDesc CapsuleCollider::shape() const
{
    ShapeDesc d;
    d.kind = ShapeDesc::Capsule;
    d.center = center_;
    d.radius = radius_;
    // A capsule cannot be shorter than its two caps. Radius 0.8 with height 1 is described as
    // height 1.6, a plain sphere. The stored height_ is left alone, so the order in which radius
    // and height are set does not matter.
    d.height = std::max(height_, 2.0f * radius_);
    d.axis = direction_;
    return d;
}

ShapeDesc MeshCollider::shape() const
{
    ShapeDesc d;
    d.kind = ShapeDesc::Mesh;
    // The description borrows the collider's own vectors instead of copying them, so it must not
    // be used after the collider is gone.
    d.vertices = &vertices_;
    d.indices = &indices_;
    return d;
}

// --- Rigidbody -------------------------------------------------------------------------------

void Rigidbody::reflect(ClassInfo& info)
{
    info.property("mass", &Rigidbody::mass, &Rigidbody::setMass)
        .property("drag", &Rigidbody::drag, &Rigidbody::setDrag)
        .property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::setAngularDrag)
        .property("useGravity", &Rigidbody::useGravity, &Rigidbody::setUseGravity)
        .property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setIsKinematic)
        .property("freezeRotation", &Rigidbody::freezeRotation, &Rigidbody::setFreezeRotation)
        .property("velocity", &Rigidbody::velocity, &Rigidbody::setVelocity);
}

Rigidbody::~Rigidbody()
{
    if (world_)
        world_->removeRigidbody(*this);
}

void Rigidbody::OnEnable() { runtime().service<PhysicsWorld>().addRigidbody(*this); }

void Rigidbody::OnDisable()
{
    if (world_)
        world_->removeRigidbody(*this);
}

void Rigidbody::OnDestroy() { OnDisable(); }

Body* Rigidbody::ensureBody() const
{
    // Brings the world up to date before body_ is read. The result may still be null, so each
    // caller has to handle having no body.
    if (world_)
        world_->flush();
    return body_;
}

void Rigidbody::setMass(float kg)
{
    // Mass stays above zero because a zero mass means an immovable body to Bullet.
    mass_ = std::max(kg, 1e-4f);
    if (world_)
        world_->rigidbodyChanged(*this);
}
void Rigidbody::setDrag(float d)
{
    drag_ = std::max(d, 0.0f);
    if (world_)
        world_->rigidbodyChanged(*this);
}
void Rigidbody::setAngularDrag(float d)
{
    angularDrag_ = std::max(d, 0.0f);
    if (world_)
        world_->rigidbodyChanged(*this);
}
void Rigidbody::setUseGravity(bool on)
{
    useGravity_ = on;
    if (world_)
        world_->rigidbodyChanged(*this);
}
void Rigidbody::setIsKinematic(bool on)
{
    if (on == isKinematic_)
        return;
    isKinematic_ = on;
    if (world_)
        world_->rigidbodyChanged(*this);
}
void Rigidbody::setFreezeRotation(bool on)
{
    freezeRotation_ = on;
    if (world_)
        world_->rigidbodyChanged(*this);
    // Spin left from before the freeze is cleared here, after the world has been told of the
    // change. Unfreezing does not bring it back.
    if (on)
        setAngularVelocity(glm::vec3(0.0f));
}

glm::vec3 Rigidbody::velocity() const
{
    // Reads body_ without flushing, so the getter stays cheap. With no body, the last value given
    // to setVelocity is returned.
    Body* b = body_;
    return b ? gl(b->rigid->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::setVelocity(glm::vec3 v)
{
    // Stored before the body is looked up, so a velocity set while there is no body is kept and
    // can be read back. A kinematic body keeps it here as well, without its Bullet velocity being
    // touched.
    pendingVelocity_ = v;
    if (Body* b = ensureBody(); b && !isKinematic_) {
        b->rigid->setLinearVelocity(bt(v));
        // Bullet does not wake a body when its velocity is written, so a sleeping one would stay
        // put without this.
        b->rigid->activate(true);
    }
}

glm::vec3 Rigidbody::angularVelocity() const
{
    Body* b = body_;
    return b ? gl(b->rigid->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::setAngularVelocity(glm::vec3 w)
{
    pendingAngularVelocity_ = w;
    if (Body* b = ensureBody(); b && !isKinematic_) {
        b->rigid->setAngularVelocity(bt(w));
        b->rigid->activate(true);
    }
}

glm::vec3 Rigidbody::position() const
{
    Body* b = ensureBody();
    return b ? gl(b->object->getWorldTransform().getOrigin()) : transform().position();
}

glm::quat Rigidbody::rotation() const
{
    Body* b = ensureBody();
    return b ? gl(b->object->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::addForce(glm::vec3 f, ForceMode mode)
{
    Body* b = ensureBody();
    if (!b || isKinematic_)
        return;
    btRigidBody& r = *b->rigid;
    r.activate(true);
    switch (mode) {
    case ForceMode::Force: r.applyCentralForce(bt(f)); break;
    // Bullet takes forces in newtons, so the acceleration is multiplied by mass: 2 m/s² on 10 kg
    // becomes 20 N.
    case ForceMode::Acceleration: r.applyCentralForce(bt(f * mass_)); break;
    case ForceMode::Impulse: r.applyCentralImpulse(bt(f)); break;
    case ForceMode::VelocityChange: r.setLinearVelocity(r.getLinearVelocity() + bt(f)); break;
    }
}

void Rigidbody::addTorque(glm::vec3 t, ForceMode mode)
{
    Body* b = ensureBody();
    if (!b || isKinematic_ || freezeRotation_)
        return;
    btRigidBody& r = *b->rigid;
    r.activate(true);
    // The inertia tensor turns an angular acceleration into the torque that makes it.
    btMatrix3x3 inertia = r.getInvInertiaTensorWorld();
    // An axis with zero inverse inertia cannot turn, which leaves the matrix without an inverse.
    // The identity then stands in, so the division by zero never happens.
    btVector3 diag = r.getInvInertiaDiagLocal();
    bool invertible = diag.x() > 0 && diag.y() > 0 && diag.z() > 0;
    btMatrix3x3 tensor = invertible ? inertia.inverse() : btMatrix3x3::getIdentity();
    switch (mode) {
    case ForceMode::Force: r.applyTorque(bt(t)); break;
    case ForceMode::Acceleration: r.applyTorque(tensor * bt(t)); break;
    case ForceMode::Impulse: r.applyTorqueImpulse(bt(t)); break;
    case ForceMode::VelocityChange: r.setAngularVelocity(r.getAngularVelocity() + bt(t)); break;
    }
}

void Rigidbody::addExplosionForce(float force, glm::vec3 at, float radius, float upwardsModifier, ForceMode mode)
{
    Body* b = ensureBody();
    if (!b || isKinematic_)
        return;
    glm::vec3 p = gl(b->rigid->getCenterOfMassPosition());
    // Distance to the body's surface nearest the blast, not to its centre, so big bodies near it feel it.
    glm::vec3 nearest = p;
    if (b->object->getCollisionShape()) {
        btVector3 lo, hi;
        b->object->getCollisionShape()->getAabb(b->object->getWorldTransform(), lo, hi);
        // Clamping the blast point to the body's world box gives the nearest point of that box. A
        // blast inside the box gives itself back, so the distance is 0 and the force is full.
        nearest = glm::clamp(at, gl(lo), gl(hi));
    }
    float distance = glm::length(nearest - at);
    if (radius > 0.0f && distance > radius)
        return;
    // The force fades linearly to zero at the radius: 4 m away with radius 10 leaves 0.6, so a
    // force of 100 becomes 60. A radius of zero or less means no limit and no fading.
    float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // Only the direction uses this lowered origin, which tilts the push upwards. Distance and
    // falloff were already taken from the real blast point.
    glm::vec3 from = at - glm::vec3(0.0f, upwardsModifier, 0.0f);
    glm::vec3 away = p - from;
    float len = glm::length(away);
    // A body centred exactly on the lowered origin has no direction away from it, so it is thrown
    // straight up instead of dividing by zero.
    glm::vec3 dir = len > 1e-6f ? away / len : glm::vec3(0.0f, 1.0f, 0.0f);
    addForce(dir * (force * falloff), mode);
}

void Rigidbody::movePosition(glm::vec3 position)
{
    Body* b = ensureBody();
    if (!b) {
        transform().setPosition(position);
        return;
    }
    // Starts from a target that is already waiting, so movePosition and moveRotation before the
    // same step combine in either order. Starting from the current pose would discard the other's
    // half.
    btTransform target = b->hasMoveTarget ? b->moveTarget : b->object->getWorldTransform();
    target.setOrigin(bt(position));
    b->moveTarget = target;
    b->hasMoveTarget = true;
    b->movesPosition = true;
}

void Rigidbody::moveRotation(glm::quat rotation)
{
    Body* b = ensureBody();
    if (!b) {
        transform().setRotation(rotation);
        return;
    }
    btTransform target = b->hasMoveTarget ? b->moveTarget : b->object->getWorldTransform();
    target.setRotation(bt(glm::normalize(rotation)));
    b->moveTarget = target;
    b->hasMoveTarget = true;
    b->movesRotation = true;
}

bool Rigidbody::isSleeping() const
{
    Body* b = body_;
    return b && b->rigid->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::sleep()
{
    if (Body* b = ensureBody(); b && !isKinematic_) {
        // Cleared before the state changes, so the body does not carry its old speed on when
        // something wakes it.
        b->rigid->setLinearVelocity(btVector3(0, 0, 0));
        b->rigid->setAngularVelocity(btVector3(0, 0, 0));
        b->rigid->setActivationState(ISLAND_SLEEPING);
    }
}

// --- CharacterController ---------------------------------------------------------------------

void CharacterController::reflect(ClassInfo& info)
{
    info.property("radius", &CharacterController::radius, &CharacterController::setRadius)
        .property("height", &CharacterController::height, &CharacterController::setHeight)
        .property("center", &CharacterController::center, &CharacterController::setCenter)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .field("stepOffset", &CharacterController::stepOffset)
        .field("skinWidth", &CharacterController::skinWidth);
}

void CharacterController::setRadius(float r)
{
    // The floor keeps the capsule from shrinking to a bare line, since a radius of 0 would leave
    // the caps without volume.
    radius_ = std::max(std::fabs(r), 1e-3f);
    shapeChanged();
}
void CharacterController::setHeight(float h)
{
    height_ = std::fabs(h);
    shapeChanged();
}
void CharacterController::setCenter(glm::vec3 c)
{
    center_ = c;
    shapeChanged();
}

ShapeDesc CharacterController::shape() const
{
    ShapeDesc d;
    d.kind = ShapeDesc::Capsule;
    d.center = center_;
    d.radius = radius_;
    d.height = std::max(height_, 2.0f * radius_);
    d.axis = 1;
    return d;
}

uint32_t CharacterController::move(glm::vec3 motion)
{
    // Registered controllers know their world; looking it up by type costs a walker per step.
    PhysicsWorld* w = registeredWorld();
    PhysicsWorld& world = w ? *w : runtime().service<PhysicsWorld>();
    flags_ = world.moveCharacter(*this, motion);
    return flags_;
}

bool CharacterController::simpleMove(glm::vec3 speed)
{
    const Time& time = runtime().time();
    float dt = time.inFixedStep() ? time.fixedDeltaTime() : time.deltaTime();
    // With no time passed, such as while paused, nothing moves and the result of the last move
    // still stands.
    if (dt <= 0.0f)
        return isGrounded();
    PhysicsWorld* w = registeredWorld();
    // Gravity's y is negative when it points down, so g and fallSpeed_ are positive downwards; the
    // minus sign comes back in the call to move.
    float g = -(w ? *w : runtime().service<PhysicsWorld>()).gravity().y;
    // Grounded controllers still press down, so they follow the ground and notice when it ends.
    fallSpeed_ = isGrounded() ? g * dt : fallSpeed_ + g * dt;
    // With g = 9.81 and dt = 0.02, a grounded controller presses down at 0.196 m/s, about 4 mm a
    // step. In the air the speed grows by that amount each step. This move refreshes flags_, which
    // the return value reads.
    move(glm::vec3(speed.x, -fallSpeed_, speed.z) * dt);
    return isGrounded();
}

} // namespace engine
