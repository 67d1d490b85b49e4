// A walking capsule moved by game code with sweep-and-slide; kinematic, and a collider for queries.
#pragma once

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

class CharacterController : public Behaviour<CharacterController, Collider> {
public:
    static constexpr std::string_view className = "CharacterController";
    static void reflect(ClassInfo& info);
    CharacterController() = default;
    CharacterController(float radius, float height, glm::vec3 center = glm::vec3(0.0f))
        : radius_(radius), height_(height), center_(center)
    {
    }

    float radius() const noexcept { return radius_; }
    void setRadius(float r);
    // Total height, caps included.
    float height() const noexcept { return height_; }
    void setHeight(float h);
    // The capsule's centre relative to the object's position.
    glm::vec3 center() const noexcept { return center_; }
    void setCenter(glm::vec3 c);

    // Steepest ground, in degrees, the controller walks up; steeper counts as a wall.
    float slopeLimit = 45.0f;
    // Ledges up to this height are stepped onto.
    float stepOffset = 0.3f;
    // The gap kept from surfaces so the capsule never sinks in.
    float skinWidth = 0.08f;
    // How hard walking into a dynamic body pushes it (metres per second given per metre per second walked).
    float pushPower = 0.2f;

    // Moves by `motion` (metres), sliding along what it hits, up to four slides. Returns CollisionFlags bits.
    uint32_t move(glm::vec3 motion);
    // Walks at `speed` (metres per second; y is ignored) with gravity, over this frame's (or step's) time.
    // Returns whether the controller stands on ground afterwards.
    bool simpleMove(glm::vec3 speed);

    bool isGrounded() const noexcept { return (flags_ & kCollidedBelow) != 0; }
    // Metres per second of the last move.
    glm::vec3 velocity() const noexcept { return velocity_; }

    ShapeDesc shape() const override;

private:
    friend class PhysicsWorld;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    glm::vec3 center_{0.0f};
    uint32_t flags_ = 0;
    glm::vec3 velocity_{0.0f};
    float fallSpeed_ = 0.0f;
    // The cosine of slopeLimit, worked out again only when the limit changes.
    float slopeCosFor_ = -1.0f;
    float slopeCos_ = 0.0f;
};

} // namespace engine
