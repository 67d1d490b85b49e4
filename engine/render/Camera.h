// A view into the scene; the enabled camera with the highest depth is the one drawn.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Component.h"

namespace engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

class Camera : public Behaviour<Camera> {
public:
    static constexpr std::string_view className = "Camera";
    static void reflect(ClassInfo& info);
    ~Camera() override;

    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    glm::vec4 backgroundColor{0.45f, 0.62f, 0.85f, 1.0f};
    // Width over height of the screen it draws to; the render service keeps it up to date.
    float aspect = 16.0f / 9.0f;
    // Moves only the drawn picture (a shake): the transform, rays, screen points and what counts as seen
    // keep the steady view, so play goes on the same.
    glm::vec3 shakeOffset{0.0f};

    // Looks along the object's forward (+Z) with its up, X to the right of the picture.
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }
    // Window pixels from the top-left, z = distance in front of the camera.
    glm::vec3 worldToScreenPoint(glm::vec3 world, glm::vec2 screenSize) const;
    Ray screenPointToRay(glm::vec2 pixel, glm::vec2 screenSize) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    bool registered_ = false;
    friend class RenderService;
};

} // namespace engine
