// The physics service of a runtime (Bullet underneath): steps bodies, reports contacts, answers queries.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/Collision.h"
#include "engine/runtime/Runtime.h"

namespace engine {

class CharacterController;
class Collider;
class Rigidbody;

namespace physics_detail {
struct Body;
struct WorldImpl;
} // namespace physics_detail

// Obtained as runtime.service<PhysicsWorld>(). Y is up; gravity 9.8 down; one Bullet step per fixed step.
class PhysicsWorld : public RuntimeService {
public:
    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void fixedStep(float dt) override;

    glm::vec3 gravity() const;
    void setGravity(glm::vec3 g);

    // Closest hit along the ray (direction need not be unit length) within maxDistance.
    std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
    // Every hit along the ray, nearest first.
    std::vector<RaycastHit> raycastAll(glm::vec3 origin, glm::vec3 direction,
                                       float maxDistance = std::numeric_limits<float>::infinity(),
                                       uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
    // Every collider a ball of `radius` meets as its centre moves along the ray, nearest first; `distance` is
    // how far the centre has gone when it touches (0 for what the ball overlaps at the start).
    std::vector<RaycastHit> sphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                                          uint32_t layerMask = kAllLayers,
                                          QueryTriggers triggers = QueryTriggers::Ignore,
                                          QueryRigidbodies rigidbodies = QueryRigidbodies::Collide);
    // Colliders whose shape really meets the sphere (not just their bounds), in a stable order.
    std::vector<Collider*> overlapSphere(glm::vec3 center, float radius, uint32_t layerMask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Ignore);
    // The same without allocating: fills `out` up to its size and returns how many were written.
    size_t overlapSphere(glm::vec3 center, float radius, std::span<Collider*> out, uint32_t layerMask = kAllLayers,
                         QueryTriggers triggers = QueryTriggers::Ignore);

    // The two colliders pass through each other (or, with false, collide again).
    void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
    // Objects on these two layers pass through each other.
    void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool layersCollide(int layerA, int layerB) const noexcept;

    // Pushes Transform changes made by code into the world now (the step does this by itself).
    void syncTransforms();

    // Counts for tests and benchmarks.
    size_t bodyCount() const;
    size_t activeBodyCount() const;
    // Entries of the shape cache, whether a collider still uses them or not.
    size_t cachedShapeCount() const;
    // For holding two plays side by side: with false, every trigger pair's narrow phase runs, the path that
    // passing over the unheard ones must match; and a digest of the trigger messages delivered so far (when,
    // to which component, about what, in or out).
    void setPassOverUnheard(bool on) noexcept;
    uint64_t triggerDigest() const noexcept;
    uint64_t triggerMessages() const noexcept;

    Runtime& runtime() const noexcept { return *runtime_; }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderChanged(Collider& c);
    void addRigidbody(Rigidbody& rb);
    void removeRigidbody(Rigidbody& rb);
    void rigidbodyChanged(Rigidbody& rb);
    // Builds whatever registrations and changes are pending.
    void flush();
    void placeColliders();
    void rebuildRigidbodies();
    uint32_t moveCharacter(CharacterController& cc, glm::vec3 motion);
    void deliverContacts();

    Runtime* runtime_;
    std::unique_ptr<physics_detail::WorldImpl> impl_;
};

// The query facade game code uses: Physics physics(runtime); physics.raycast(...).
class Physics {
public:
    explicit Physics(Runtime& runtime) : world_(&runtime.service<PhysicsWorld>()) {}
    explicit Physics(PhysicsWorld& world) : world_(&world) {}

    std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore)
    {
        return world_->raycast(origin, direction, maxDistance, layerMask, triggers);
    }
    std::vector<RaycastHit> raycastAll(glm::vec3 origin, glm::vec3 direction,
                                       float maxDistance = std::numeric_limits<float>::infinity(),
                                       uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore)
    {
        return world_->raycastAll(origin, direction, maxDistance, layerMask, triggers);
    }
    std::vector<RaycastHit> sphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                                          uint32_t layerMask = kAllLayers,
                                          QueryTriggers triggers = QueryTriggers::Ignore,
                                          QueryRigidbodies rigidbodies = QueryRigidbodies::Collide)
    {
        return world_->sphereCastAll(origin, radius, direction, maxDistance, layerMask, triggers, rigidbodies);
    }
    std::vector<Collider*> overlapSphere(glm::vec3 center, float radius, uint32_t layerMask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Ignore)
    {
        return world_->overlapSphere(center, radius, layerMask, triggers);
    }
    size_t overlapSphere(glm::vec3 center, float radius, std::span<Collider*> out, uint32_t layerMask = kAllLayers,
                         QueryTriggers triggers = QueryTriggers::Ignore)
    {
        return world_->overlapSphere(center, radius, out, layerMask, triggers);
    }
    void ignoreCollision(Collider& a, Collider& b, bool ignore = true) { world_->ignoreCollision(a, b, ignore); }
    void ignoreLayerCollision(int a, int b, bool ignore = true) { world_->ignoreLayerCollision(a, b, ignore); }
    glm::vec3 gravity() const { return world_->gravity(); }
    void setGravity(glm::vec3 g) { world_->setGravity(g); }
    void syncTransforms() { world_->syncTransforms(); }
    PhysicsWorld& world() const noexcept { return *world_; }

private:
    PhysicsWorld* world_;
};

} // namespace engine
