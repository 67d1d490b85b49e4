// A body moved by the simulation (or, kinematic, by game code); its colliders are those on its object and children.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/Collision.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;

namespace physics_detail {
struct Body;
struct WorldImpl;
}

class Rigidbody : public Behaviour<Rigidbody> {
public:
    static constexpr std::string_view className = "Rigidbody";
    static void reflect(ClassInfo& info);
    Rigidbody() = default;
    explicit Rigidbody(float mass) : mass_(mass) {}
    ~Rigidbody() override;

    // Kilograms; above 0.
    float mass() const noexcept { return mass_; }
    void setMass(float kg);
    // Linear damping, 0..1 per second (0: none).
    float drag() const noexcept { return drag_; }
    void setDrag(float d);
    float angularDrag() const noexcept { return angularDrag_; }
    void setAngularDrag(float d);
    bool useGravity() const noexcept { return useGravity_; }
    void setUseGravity(bool on);
    // Kinematic bodies follow their Transform (or movePosition) and push dynamic ones; forces do nothing.
    bool isKinematic() const noexcept { return isKinematic_; }
    void setIsKinematic(bool on);
    bool freezeRotation() const noexcept { return freezeRotation_; }
    void setFreezeRotation(bool on);

    // Metres per second, world space.
    glm::vec3 velocity() const;
    void setVelocity(glm::vec3 v);
    // Radians per second, world space.
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(glm::vec3 w);

    // Where the simulation has the body (the Transform catches up after each step).
    glm::vec3 position() const;
    glm::quat rotation() const;

    void addForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    void addTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);
    // Pushes away from `position`, falling off linearly to nothing at `radius` (0: no falloff). The push
    // starts `upwardsModifier` metres below the point, so bodies are thrown up as well as out.
    void addExplosionForce(float force, glm::vec3 position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    // Kinematic: moves there during the next step, pushing what is in the way. Dynamic: teleports.
    void movePosition(glm::vec3 position);
    void moveRotation(glm::quat rotation);

    bool isSleeping() const;
    void sleep();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::WorldImpl;
    // The Bullet body, built on demand; null when out of the world.
    physics_detail::Body* ensureBody() const;
    PhysicsWorld* world_ = nullptr;
    physics_detail::Body* body_ = nullptr;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool freezeRotation_ = false;
    bool registered_ = false;
    // Settings made before the body exists.
    glm::vec3 pendingVelocity_{0.0f};
    glm::vec3 pendingAngularVelocity_{0.0f};
};

} // namespace engine
