// A pedestrian: stands until the hero is inside its trigger volume, then runs a wandering course; can be killed.
#pragma once

#include <glm/vec3.hpp>

#include "engine/physics/CharacterController.h"
#include "engine/scene/Component.h"

namespace game {

class PadestrianHandler : public engine::Behaviour<PadestrianHandler> {
public:
    static constexpr std::string_view className = "PadestrianHandler";
    static void reflect(engine::ClassInfo& info);

    float speed = 5.0f;
    // Seconds between new headings; also the turn-rate factor.
    float directionChangeInterval = 1.0f;
    float maxHeadingChange = 30.0f;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Kills the pedestrian: one fewer to take down, the death animation, removal 3 s later.
    void Death();

    bool running() const noexcept { return run; }
    bool dead() const noexcept { return dead_; }
    float currentHeading() const noexcept { return heading; }

private:
    engine::Routine headingRoutine();
    engine::Routine removeAfter(float seconds);

    bool run = false;
    engine::Ref<engine::CharacterController> controller;
    float heading = 0.0f;
    glm::vec3 targetRotation{0.0f};
    bool wandering_ = false;
    bool dead_ = false;
};

} // namespace game
