// The third-person controller base: reads the walking axes, keeps the hero's body and animator,
// tests the ground, turns the body toward the last direction, and hands each physics step to the
// current behaviour registered with it.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/animation/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace kits {

class ThirdPersonBehaviour;

class ThirdPersonBase : public engine::Behaviour<ThirdPersonBase> {
public:
    static constexpr std::string_view className = "ThirdPersonBase";
    static void reflect(engine::ClassInfo& info);

    engine::Ref<engine::GameObject> camera; // the camera object that follows the hero
    float turnSmoothing = 0.06f;

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

    float horizontal() const noexcept { return h_; }
    float vertical() const noexcept { return v_; }
    engine::Rigidbody& body() const { return *body_; }
    engine::Animator& animator() const { return *animator_; }
    // A sphere of the collider's half width swept down from just above the hero finds ground.
    bool isGrounded() const;
    bool isMoving() const noexcept { return h_ != 0.0f || v_ != 0.0f; }
    void setLastDirection(glm::vec3 d) noexcept { lastDirection_ = d; }
    // Something else (an aim) owns the facing: walking neither turns the body nor settles it back.
    void holdFacing(bool held) noexcept { facingHeld_ = held; }
    bool facingHeld() const noexcept { return facingHeld_; }
    // Turns the body toward the last direction (kept level) by the turn smoothing.
    void Repositioning();

    void subscribe(ThirdPersonBehaviour& behaviour);
    void registerDefaultBehaviour(uint32_t code);

private:
    void readAxes();

    engine::Ref<engine::Rigidbody> body_;
    engine::Ref<engine::Animator> animator_;
    std::vector<engine::Ref<ThirdPersonBehaviour>> behaviours_;
    uint32_t default_ = 0;
    uint32_t current_ = 0;
    float h_ = 0.0f, v_ = 0.0f;
    float groundRadius_ = 0.5f;
    glm::vec3 lastDirection_{0.0f};
    bool facingHeld_ = false;
};

// A behaviour run by the base once a physics step while it is the current one.
class ThirdPersonBehaviour : public engine::Behaviour<ThirdPersonBehaviour> {
public:
    static constexpr std::string_view className = "ThirdPersonBehaviour";
    static void reflect(engine::ClassInfo&) {}

    void Awake() override;
    virtual void LocalFixedUpdate() {}

    ThirdPersonBase& base() const { return *base_; }
    uint32_t behaviourCode() const noexcept { return code_; }

private:
    engine::Ref<ThirdPersonBase> base_;
    uint32_t code_ = 0;
};

} // namespace kits
