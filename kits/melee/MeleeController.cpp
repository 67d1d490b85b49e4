// Melee controller.
#include "kits/melee/MeleeController.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/input/Input.h"
#include "engine/messages/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Runtime.h"
#include "kits/melee/TouchInput.h"
#include "kits/common/AnimatorParams.h"

namespace kits {

// Turns input into a hero's jumps, punches, stance and walking. Update samples the axes and
// refills stamina, LateUpdate reads the buttons and sets flags, and FixedUpdate applies them to
// the rigidbody, tests the ground and copies state into the animator. The public flags are the
// shared state: other components may set them, and canJump and canPunch refuse while one
// conflicts. DisableActions is undone by EnableActions, but nothing here clears isDead.
void MeleeController::reflect(engine::ClassInfo& info)
{
    info.method<&MeleeController::DisableActions>("DisableActions")
        .method<&MeleeController::EnableActions>("EnableActions")
        .method<&MeleeController::DeathAnimation>("DeathAnimation")
        .field("useLocomotion", &MeleeController::useLocomotion)
        .field("camera", &MeleeController::camera)
        .optional() // none: walking follows the world axes
        .field("walkSpeed", &MeleeController::walkSpeed)
        .field("jumpSpeed", &MeleeController::jumpSpeed)
        .field("maxStamina", &MeleeController::maxStamina)
        .field("jumpStamina", &MeleeController::jumpStamina)
        .field("currentStamina", &MeleeController::currentStamina)
        .field("grounded", &MeleeController::grounded)
        .field("jump", &MeleeController::jump)
        .field("isJumping", &MeleeController::isJumping)
        .field("crouching", &MeleeController::crouching)
        .field("customAction", &MeleeController::customAction)
        .field("isAttacking", &MeleeController::isAttacking)
        .field("lockOn", &MeleeController::lockOn)
        .field("punching", &MeleeController::punching)
        .field("firing", &MeleeController::firing);
}

void MeleeController::Awake()
{
    body_ = getComponent<engine::Rigidbody>();
    animator_ = getComponent<engine::Animator>();
    // A configured start value above the maximum is cut down; Update keeps the same upper limit
    // while refilling.
    currentStamina = std::min(currentStamina, maxStamina);
}

void MeleeController::Update()
{
    auto& in = runtime().input();
    h_ = in.axis(engine::Input::kHorizontal);
    v_ = in.axis(engine::Input::kVertical);
    const float dt = runtime().time().deltaTime();
    // The frame that uses up the delay refills nothing. With the defaults, the 30 a jump costs is
    // back after 1 s of delay and 0.75 s at 40 per second.
    if (recoveryDelay > 0.0f)
        recoveryDelay = std::max(0.0f, recoveryDelay - dt);
    else
        currentStamina = std::min(maxStamina, currentStamina + staminaRecovery * dt);
}

// The input steps come after every component's Update, so a flag another component set this
// frame is seen in the same frame.
void MeleeController::LateUpdate()
{
    if (isDead)
        return;
    // Jump goes first: it sets isJumping, which makes the crouch and punch steps refuse, so a jump
    // wins over both when pressed in the same frame.
    jumpInput();
    crouchInput();
    lockOnInput();
    punchInput();
    fireInput();
}

bool MeleeController::actionDown(const MeleeAction& action) const
{
    const auto& in = runtime().input();
    if (inputScheme == MeleeInputScheme::Touch)
        return touch::getButtonDown(in, action.input);
    // A named button, or a key of that name for a desk player.
    return in.getButtonDown(action.input) || in.getKeyDown(action.input);
}

// Stamina must exceed the cost, not just match it: at a cost of 30, exactly 30 is refused. Testing
// both jump and isJumping blocks a second jump before the launch as well as in the air.
bool MeleeController::canJump() const
{
    return actionsEnabled && jumpAction.use && !crouching && grounded && currentStamina > jumpStamina &&
           !customAction && !isAttacking && !jump && !isJumping;
}

bool MeleeController::canPunch() const
{
    return actionsEnabled && !crouching && grounded && !customAction && !isAttacking && !jump && !isJumping;
}

void MeleeController::jumpInput()
{
    if (!actionDown(jumpAction) || !canJump())
        return;
    // Two flags with different lives: jump lasts until the next physics step launches it,
    // isJumping until FixedUpdate sees the landing.
    jump = true;
    isJumping = true;
    airTime_ = 0.0f;
    currentStamina -= jumpStamina;
    recoveryDelay = jumpRecoveryDelay;
    animator_->setTrigger(params::Jump);
    jumpStarted();
}

void MeleeController::crouchInput()
{
    // The same test guards standing up, so a crouched hero who leaves the ground stays crouched
    // until grounded again.
    if (!actionsEnabled || !crouchAction.use || !grounded || isJumping)
        return;
    if (actionDown(crouchAction))
        crouching = !crouching;
}

void MeleeController::lockOnInput()
{
    if (actionsEnabled && lockOnAction.use && actionDown(lockOnAction))
        lockOn = !lockOn;
}

void MeleeController::punchInput()
{
    if (!punchAction.use)
        return;
    const bool touch = inputScheme == MeleeInputScheme::Touch;
    if (canPunch() && actionDown(punchAction)) {
        // Stays set until updateAnimator sees the punch state pass punchEndTime, or until actions
        // are disabled, the hero dies or the component is disabled.
        punching = true;
        punchStarted(touch);
    }
}

bool MeleeController::testGround() const
{
    auto& world = runtime().service<engine::PhysicsWorld>();
    // Starting half a metre up keeps ground at or slightly above the feet below the ray's origin.
    // With groundDistance 0.3 the ray is 0.8 long and ends 0.3 under the position.
    const glm::vec3 from = transform().position() + glm::vec3(0, 0.5f, 0);
    for (const auto& hit : world.raycastAll(from, {0, -1, 0}, 0.5f + groundDistance)) {
        bool mine = false;
        // Climbs the parents so that colliders on child objects also count as the hero's own. A
        // hit without an object counts as ground.
        for (const engine::GameObject* p = hit.gameObject; p && !mine; p = p->parent())
            mine = p == &gameObject();
        if (!mine)
            return true;
    }
    return false;
}

void MeleeController::move(float dt)
{
    engine::Rigidbody& rb = *body_;
    if (jump) {
        // The launch happens in the physics step after the button, like any other push.
        jump = false;
        // Only the upward part is replaced, so a running jump keeps its horizontal speed.
        if (jumpSpeed > 0.0f) {
            glm::vec3 v = rb.velocity();
            v.y = jumpSpeed;
            rb.setVelocity(v);
            grounded = false;
        }
    }
    // Placed after the launch, so jumps still work when another controller does the walking.
    if (!useLocomotion || isDead)
        return;
    glm::vec3 forward(0, 0, 1);
    if (auto* cam = camera.tryGet()) {
        forward = cam->transform().forward();
        forward.y = 0.0f;
        // A camera looking straight down has no level direction left, and normalising zero would
        // give NaN; world +Z stands in.
        forward = glm::length(forward) > 1e-6f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
    }
    const glm::vec3 right(forward.z, 0.0f, -forward.x);
    glm::vec3 dir = right * h_ + forward * v_;
    // Only shortens: a full diagonal of length 1.41 becomes 1, while a half-tilted stick keeps its
    // half speed.
    if (glm::length(dir) > 1.0f)
        dir = glm::normalize(dir);
    const bool locked = crouching || customAction || !actionsEnabled;
    // Zero speed is written rather than skipping the step, so a locked hero stops instead of
    // sliding on. The y velocity is left to gravity and jumps.
    const float speed = locked ? 0.0f : walkSpeed;
    glm::vec3 v = rb.velocity();
    v.x = dir.x * speed;
    v.z = dir.z * speed;
    rb.setVelocity(v);
    if (!locked && glm::length(dir) > 1e-3f) {
        glm::quat target = glm::quatLookAtLH(glm::normalize(dir), glm::vec3(0, 1, 0));
        // The fraction applies per physics step, not per second: at 0.15, a 90 degree turn has
        // 76.5 left after one step. Changing the fixed step changes how fast the hero turns.
        rb.moveRotation(glm::slerp(rb.rotation(), target, std::clamp(turnSmoothing, 0.0f, 1.0f)));
    }
    if (animator_->controller() && animator_->controller()->parameter("Speed"))
        animator_->setFloat(params::Speed, std::min(glm::length(dir), 1.0f) * (locked ? 0.0f : 1.0f), 0.1f, dt);
}

void MeleeController::FixedUpdate()
{
    const float dt = runtime().time().fixedDeltaTime();
    // Taken before move, which clears the flag.
    const bool wasJump = jump;
    move(dt);
    // In the launch step the body has not risen yet and the ray would still find the floor, so
    // grounded is forced false.
    grounded = !wasJump && testGround();
    if (isJumping) {
        // The ray reaches below the feet, so it can still touch ground just after take-off; the
        // air time and the upward speed keep that from ending the jump.
        airTime_ += dt;
        // Landing: back on the ground and no longer rising.
        if (airTime_ > 0.1f && grounded && body_->velocity().y <= 0.1f)
            isJumping = false;
    }
    updateAnimator();
}

void MeleeController::updateAnimator()
{
    engine::Animator& anim = *animator_;
    // The controller's own steps; when another controller walks the hero, it writes these.
    if (useLocomotion) {
        if (anim.controller() && anim.controller()->parameter("Grounded"))
            anim.setBool(params::Grounded, grounded);
        if (anim.controller() && anim.controller()->parameter("Crouch"))
            anim.setBool(params::Crouch, crouching);
    }
    // The additions come after the controller's own animation steps.
    anim.setBool(params::Punch, punching);
    const auto state = anim.currentState(0);
    // Tested after the bool is written, so a new punch reaches the animator for at least one step;
    // the cleared value follows in the next.
    if (state.isName(punchState) && state.normalizedTime > punchEndTime)
        punching = false;
    anim.setBool(params::Fire, firing);
}

void MeleeController::DisableActions()
{
    actionsEnabled = false;
    // Jump and crouch flags are left alone, so a hero already in the air can still land normally.
    customAction = isAttacking = false;
    punching = false;
    firing = false;
}

void MeleeController::OnDisable()
{
    punching = firing = false;
    // Left set, jump would launch the hero on the next enable, and isJumping would block new jumps
    // until a landing.
    jump = isJumping = false;
}

void MeleeController::EnableActions() { actionsEnabled = true; }

void MeleeController::DeathAnimation()
{
    if (isDead)
        return;
    // Set once, so the trigger cannot fire again. Input and walking stop on it, while FixedUpdate
    // goes on testing the ground and feeding the animator.
    isDead = true;
    punching = false;
    firing = false;
    animator_->setTrigger(params::Death);
}

} // namespace kits
