// Position, rotation and scale of a scene object, local to its parent.
#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    glm::vec3 localPosition() const noexcept { return localPosition_; }
    glm::quat localRotation() const noexcept { return localRotation_; }
    glm::vec3 localScale() const noexcept { return localScale_; }
    void setLocalPosition(glm::vec3 p) noexcept;
    void setLocalRotation(glm::quat q) noexcept;
    void setLocalScale(glm::vec3 s) noexcept;

    glm::vec3 position() const noexcept;
    glm::quat rotation() const noexcept;
    void setPosition(glm::vec3 p) noexcept;
    void setRotation(glm::quat q) noexcept;
    // Degrees, applied Z, then X, then Y: the usual order for a Y-up game.
    glm::vec3 eulerAngles() const noexcept;
    void setEulerAngles(glm::vec3 degrees) noexcept;

    glm::vec3 forward() const noexcept;
    glm::vec3 right() const noexcept;
    glm::vec3 up() const noexcept;
    glm::mat4 localToWorld() const noexcept;
    glm::vec3 transformPoint(glm::vec3 local) const noexcept;
    glm::vec3 inverseTransformPoint(glm::vec3 world) const noexcept;

    // Bumped on every change here or above, so backends (physics, render) can notice moves.
    uint32_t version() const noexcept;
    // The object changed parents: its place in the world and everything below it are to be found again.
    void parentChanged() noexcept { markStale(); }
    GameObject& gameObject() const noexcept { return *owner_; }

    static glm::quat fromEuler(glm::vec3 degrees) noexcept;
    static glm::vec3 toEuler(glm::quat q) noexcept;

private:
    void touch() noexcept;
    void markStale() const noexcept;
    glm::mat4 localMatrix() const noexcept;
    GameObject* owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    // The version and the world matrix are kept until this Transform or one above it changes; a change
    // marks the subtree below and stops where it finds one already marked, so a move costs the
    // objects it moves and a question about a still object costs nothing. Marked implies marked below.
    mutable uint32_t version_ = 0;
    mutable bool versionStale_ = true;
    mutable bool matrixStale_ = true;
    mutable glm::mat4 world_{1.0f};
};

} // namespace engine
