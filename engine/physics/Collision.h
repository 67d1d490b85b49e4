// What physics hands to game code: contacts, ray hits, bounds, and the small enums of the API.
#pragma once

#include "engine/scene/Bounds.h"

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// How addForce and addTorque read their vector.
enum class ForceMode {
    Force,          // newtons, over the next step (mass matters)
    Impulse,        // newton-seconds, at once (mass matters)
    VelocityChange, // metres per second, at once (mass ignored)
    Acceleration,   // metres per second squared, over the next step (mass ignored)
};

// Whether trigger volumes take part in a query. Triggers never block shots unless asked.
enum class QueryTriggers { Ignore, Collide };

// Whether colliders moved by a Rigidbody take part in a sweep. A camera that only cares about the city skips
// them before the narrow phase, which matters most for the body it starts inside.
enum class QueryRigidbodies { Collide, Ignore };

// Every layer of GameObject::layer().
inline constexpr uint32_t kAllLayers = 0xffffffffu;
inline constexpr uint32_t layerBit(int layer) noexcept { return 1u << static_cast<unsigned>(layer); }

// Axis-aligned box in world space.

struct ContactPoint {
    glm::vec3 point{0.0f};
    // Points from the other collider towards the receiver's.
    glm::vec3 normal{0.0f};
    // Negative when the shapes overlap.
    float separation = 0.0f;
};

// One pair of colliders touching, seen from the receiver. The pointers are valid during the callback.
struct Collision {
    GameObject* gameObject = nullptr; // the other collider's object
    Collider* collider = nullptr;     // the other collider
    Rigidbody* rigidbody = nullptr;   // the other collider's body; null for static colliders
    std::vector<ContactPoint> contacts;
    // The other's velocity minus the receiver's, before the step that made the contact.
    glm::vec3 relativeVelocity{0.0f};
    // Total impulse the solver applied at the contacts this step, along the normals.
    glm::vec3 impulse{0.0f};
};

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // null for static colliders
    GameObject* gameObject = nullptr; // the collider's object
};

// What a character controller's move touched.
enum CollisionFlags : uint32_t {
    kCollidedNone = 0,
    kCollidedSides = 1u << 0,
    kCollidedAbove = 1u << 1,
    kCollidedBelow = 1u << 2,
};

} // namespace engine
