// Collider components: the shapes physics sees. Without a Rigidbody on the object or a parent they are static.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/messages/Name.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

namespace physics_detail {
struct Body;
struct WorldImpl;
}

// The geometry of a collider in its object's local space, before the object's scale.
struct ShapeDesc {
    enum Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Box;
    glm::vec3 center{0.0f};
    glm::vec3 halfExtents{0.5f}; // Box
    float radius = 0.5f;         // Sphere, Capsule
    float height = 2.0f;         // Capsule: total height, caps included
    int axis = 1;                // Capsule: 0 x, 1 y, 2 z
    const std::vector<glm::vec3>* vertices = nullptr; // Mesh
    const std::vector<uint32_t>* indices = nullptr;   // Mesh: three per triangle
};

class Collider : public Component {
public:
    static void reflect(ClassInfo& info);
    ~Collider() override;

    // A trigger reports OnTriggerEnter/Exit and never pushes anything.
    bool isTrigger() const noexcept { return isTrigger_; }
    void setIsTrigger(bool value);
    // A trigger that names a tag deals with objects of that tag alone: no trigger message passes between it
    // and anything else, either way, and physics spends nothing on the pair. Empty: everything.
    Name reportedTag() const noexcept { return reportedTag_; }
    void setReportedTag(Name tag) noexcept { reportedTag_ = tag; }
    // The Rigidbody that moves this collider (on its object or the nearest parent), or null when static.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape as physics sees it now.
    Bounds bounds() const;
    // Local geometry; subclasses describe themselves.
    virtual ShapeDesc shape() const = 0;
    // A number fixed at first registration: the order of pairs, callbacks and query results.
    uint32_t physicsId() const noexcept { return id_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Geometry changed: physics rebuilds the shape before the next step or query.
    void shapeChanged();
    // The world this collider is registered with, if any.
    PhysicsWorld* registeredWorld() const noexcept { return world_; }

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Body;
    friend struct physics_detail::WorldImpl;
    PhysicsWorld* world_ = nullptr;
    physics_detail::Body* body_ = nullptr; // where Bullet holds this shape; null while out of the world
    int part_ = 0;                         // child index in the body's compound
    uint32_t id_ = 0;                      // stable order for pairs and callbacks
    Name reportedTag_;
    bool isTrigger_ = false;
    bool registered_ = false;
};

class BoxCollider : public Behaviour<BoxCollider, Collider> {
public:
    static constexpr std::string_view className = "BoxCollider";
    static void reflect(ClassInfo& info);
    BoxCollider() = default;
    explicit BoxCollider(glm::vec3 size, glm::vec3 center = glm::vec3(0.0f)) : size_(size), center_(center) {}

    glm::vec3 size() const noexcept { return size_; }
    void setSize(glm::vec3 s);
    glm::vec3 center() const noexcept { return center_; }
    void setCenter(glm::vec3 c);
    ShapeDesc shape() const override;

private:
    glm::vec3 size_{1.0f};
    glm::vec3 center_{0.0f};
};

class SphereCollider : public Behaviour<SphereCollider, Collider> {
public:
    static constexpr std::string_view className = "SphereCollider";
    static void reflect(ClassInfo& info);
    SphereCollider() = default;
    explicit SphereCollider(float radius, glm::vec3 center = glm::vec3(0.0f)) : radius_(radius), center_(center) {}

    float radius() const noexcept { return radius_; }
    void setRadius(float r);
    glm::vec3 center() const noexcept { return center_; }
    void setCenter(glm::vec3 c);
    ShapeDesc shape() const override;

private:
    float radius_ = 0.5f;
    glm::vec3 center_{0.0f};
};

class CapsuleCollider : public Behaviour<CapsuleCollider, Collider> {
public:
    static constexpr std::string_view className = "CapsuleCollider";
    static void reflect(ClassInfo& info);
    CapsuleCollider() = default;
    // Height is the total length along the axis, caps included (at least twice the radius).
    CapsuleCollider(float radius, float height, int direction = 1, glm::vec3 center = glm::vec3(0.0f))
        : radius_(radius), height_(height), direction_(direction), center_(center)
    {
    }

    float radius() const noexcept { return radius_; }
    void setRadius(float r);
    float height() const noexcept { return height_; }
    void setHeight(float h);
    // 0 along x, 1 along y (upright), 2 along z.
    int direction() const noexcept { return direction_; }
    void setDirection(int axis);
    glm::vec3 center() const noexcept { return center_; }
    void setCenter(glm::vec3 c);
    ShapeDesc shape() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
    glm::vec3 center_{0.0f};
};

// A static triangle mesh (level geometry). It never moves with a Rigidbody.
class MeshCollider : public Behaviour<MeshCollider, Collider> {
public:
    static constexpr std::string_view className = "MeshCollider";
    MeshCollider() = default;
    MeshCollider(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices)
        : vertices_(std::move(vertices)), indices_(std::move(indices))
    {
    }

    const std::vector<glm::vec3>& vertices() const noexcept { return vertices_; }
    const std::vector<uint32_t>& indices() const noexcept { return indices_; }
    ShapeDesc shape() const override;

private:
    std::vector<glm::vec3> vertices_;
    std::vector<uint32_t> indices_;
};

} // namespace engine
