// A scene object that walks the navigation mesh to a destination, avoiding other agents.
#pragma once

#include <limits>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace engine {

class NavMeshAgent : public Behaviour<NavMeshAgent> {
public:
    static constexpr std::string_view className = "NavMeshAgent";
    static void reflect(ClassInfo& info);

    float speed = 3.5f;          // metres per second
    float angularSpeed = 120.0f; // degrees per second while turning toward the motion
    float acceleration = 8.0f;   // metres per second squared
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    // Holds the agent where it is; the path is kept for when it is released.
    bool isStopped = false;

    // Plans a path to the nearest mesh point of `target`; false when the agent or target is off the mesh.
    bool setDestination(glm::vec3 target);
    glm::vec3 destination() const noexcept { return destination_; }
    // Puts the agent at the nearest mesh point of `position` at once; drops its path.
    bool warp(glm::vec3 position);

    // Metres left along the path (an estimate past the next few corners); 0 with no path.
    float remainingDistance() const noexcept { return remaining_; }
    bool hasPath() const noexcept { return hasPath_; }
    bool pathPending() const noexcept { return pathPending_; }
    glm::vec3 velocity() const noexcept { return velocity_; }
    bool isOnNavMesh() const noexcept { return crowdIndex_ >= 0; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    friend class NavMeshService;
    glm::vec3 destination_{0.0f};
    glm::vec3 velocity_{0.0f};
    float remaining_ = 0.0f;
    bool wantsDestination_ = false;
    bool hasPath_ = false;
    bool pathPending_ = false;
    bool appliedStopped_ = false;
    bool reportedOffMesh_ = false;
    int crowdIndex_ = -1;
    float appliedSpeed_ = -1.0f, appliedAccel_ = -1.0f, appliedRadius_ = -1.0f, appliedHeight_ = -1.0f;
};

} // namespace engine
