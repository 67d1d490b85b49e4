// The third-person melee controller: walking (optional, off when another controller moves the hero),
// a jump that costs stamina, a punch, crouch and lock-on actions read through a keyboard or touch
// scheme, and the animator steps that mirror them. Games hook the jump start, the punch and the fire input.
#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/animation/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace kits {

// One of the controller's configurable actions: whether it is on, and the button (or key) that fires it.
struct MeleeAction {
    bool use = true;
    std::string input;
};

enum class MeleeInputScheme { Keyboard, Touch };

class MeleeController : public engine::Behaviour<MeleeController> {
public:
    static constexpr std::string_view className = "MeleeController";
    static void reflect(engine::ClassInfo& info);

    // --- configuration --------------------------------------------------------------------
    // Off when another controller walks the hero; jump, actions and animator steps still run.
    bool useLocomotion = true;
    engine::Ref<engine::GameObject> camera; // walking is relative to it; unset: world axes
    float walkSpeed = 12.0f;
    float turnSmoothing = 0.15f;
    float jumpSpeed = 10.0f; // upward speed given at a jump's start; 0 only arms the jump
    float groundDistance = 0.3f;
    MeleeInputScheme inputScheme = MeleeInputScheme::Keyboard;
    MeleeAction jumpAction{true, "Jump"};
    MeleeAction punchAction{true, "L"};
    MeleeAction crouchAction{false, "C"};
    MeleeAction lockOnAction{false, "Tab"};
    float maxStamina = 200.0f;
    float jumpStamina = 30.0f;
    float staminaRecovery = 40.0f; // per second, once the recovery delay has run out
    float jumpRecoveryDelay = 1.0f;
    std::string punchState = "Action.Punch"; // a base-layer state
    float punchEndTime = 0.4f;               // normalised time of the punch state at which punching ends

    // --- state ----------------------------------------------------------------------------
    float currentStamina = 200.0f;
    float recoveryDelay = 0.0f;
    bool grounded = true;
    bool jump = false;      // a jump was started and not yet launched
    bool isJumping = false; // in the air after a jump, until landing
    bool crouching = false;
    bool customAction = false; // another action runs (set by components that play one)
    bool isAttacking = false;
    bool lockOn = false;
    bool actionsEnabled = true;
    bool isDead = false;
    bool punching = false; // mirrored into the animator bool "Punch"
    bool firing = false;   // mirrored into the animator bool "Fire"

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    // Hidden mid-action (the hero changes form, the scene resets it): the action ends with it.
    void OnDisable() override;

    // Ragdoll: actions stop and their flags clear.
    void DisableActions();
    void EnableActions();
    // Starts the death animation; nothing more is read from the player.
    void DeathAnimation();

    bool canJump() const;
    bool canPunch() const;
    engine::Animator& animator() const { return *animator_; }
    engine::Rigidbody& body() const { return *body_; }

protected:
    // Called at the moment a jump starts, after the controller's own jump start.
    virtual void jumpStarted() {}
    // Called when the punch button starts a punch; `touch` tells which scheme read it.
    virtual void punchStarted(bool /*touch*/) {}
    // The last input step of every frame.
    virtual void fireInput() {}

    bool actionDown(const MeleeAction& action) const;

private:
    void jumpInput();
    void crouchInput();
    void lockOnInput();
    void punchInput();
    void move(float dt);
    void updateAnimator();
    bool testGround() const;

    engine::Ref<engine::Rigidbody> body_;
    engine::Ref<engine::Animator> animator_;
    float h_ = 0.0f, v_ = 0.0f;
    float airTime_ = 0.0f;
};

} // namespace kits
