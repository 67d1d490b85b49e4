// Controller base.
#include "kits/thirdperson/ThirdPersonBase.h"

#include <functional>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/input/Input.h"
#include "engine/messages/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Runtime.h"
#include "kits/common/AnimatorParams.h"

namespace kits {

void ThirdPersonBase::reflect(engine::ClassInfo& info)
{
    info.field("camera", &ThirdPersonBase::camera)
        .field("turnSmoothing", &ThirdPersonBase::turnSmoothing)
        .field("h", &ThirdPersonBase::h_)
        .field("v", &ThirdPersonBase::v_);
}

void ThirdPersonBase::Awake()
{
    body_ = getComponent<engine::Rigidbody>();
    animator_ = getComponent<engine::Animator>();
    // Half the collider's width becomes the probe radius for isGrounded. The floor of 0.05 also
    // keeps that loop's step above zero, without which it would never end.
    if (auto collider = getComponent<engine::Collider>())
        groundRadius_ = std::max(0.05f, collider->bounds().extents().x);
}

void ThirdPersonBase::readAxes()
{
    auto& in = runtime().input();
    h_ = in.axis(engine::Input::kHorizontal);
    v_ = in.axis(engine::Input::kVertical);
}

void ThirdPersonBase::Update()
{
    readAxes();
    const float dt = runtime().time().deltaTime();
    animator_->setFloat(params::H, h_, 0.1f, dt);
    animator_->setFloat(params::V, v_, 0.1f, dt);
    animator_->setBool(params::Grounded, isGrounded());
}

// The lowest sphere centre lies r - 3 from the feet, so the probe reaches down to about 3 units
// below them whatever the radius. With r = 0.5 that is 15 samples, 0.25 apart.
bool ThirdPersonBase::isGrounded() const
{
    // A swept sphere: from 2r above the feet down r + 3, sampled at half-radius steps.
    auto& world = runtime().service<engine::PhysicsWorld>();
    const float r = groundRadius_;
    const glm::vec3 start = transform().position() + glm::vec3(0, 2.0f * r, 0);
    const float length = r + 3.0f;
    for (float d = 0.0f; d <= length + 1e-4f; d += r * 0.5f) {
        for (engine::Collider* c : world.overlapSphere(start - glm::vec3(0, d, 0), r)) {
            const engine::GameObject* o = &c->gameObject();
            bool mine = false;
            // Climbing the parents makes colliders on child objects count as the hero's own;
            // otherwise the hero's body would pass for ground.
            for (const engine::GameObject* p = o; p; p = p->parent())
                mine = mine || p == &gameObject();
            if (!mine)
                return true;
        }
    }
    return false;
}

void ThirdPersonBase::Repositioning()
{
    if (facingHeld_ || lastDirection_ == glm::vec3(0.0f))
        return;
    glm::vec3 d = lastDirection_;
    d.y = 0.0f;
    // A purely vertical direction passes the first test but is empty once flattened, and
    // normalizing it would give no valid rotation.
    if (glm::length(d) < 1e-6f)
        return;
    glm::quat target = glm::quatLookAtLH(glm::normalize(d), glm::vec3(0, 1, 0));
    engine::Rigidbody& rb = *body_;
    // A fixed share of the remaining turn is taken per call, with no time step in it, so the
    // turning speed depends on how often this is called.
    rb.moveRotation(glm::slerp(rb.rotation(), target, turnSmoothing));
}

// Duplicates are not filtered: a behaviour subscribed twice runs twice in a step.
void ThirdPersonBase::subscribe(ThirdPersonBehaviour& behaviour) { behaviours_.emplace_back(&behaviour); }

// This also switches the current behaviour at once, not just the one to fall back on.
void ThirdPersonBase::registerDefaultBehaviour(uint32_t code)
{
    default_ = code;
    current_ = code;
}

void ThirdPersonBase::FixedUpdate()
{
    // Physics steps run before Update: axes cached there would move the hero a frame late.
    readAxes();
    bool ran = false;
    for (const auto& ref : behaviours_) {
        ThirdPersonBehaviour* b = ref.tryGet();
        if (!b || !b->isActiveAndEnabled() || b->behaviourCode() != current_)
            continue;
        ran = true;
        runtime().guarded(b, "LocalFixedUpdate", [&] { b->LocalFixedUpdate(); });
    }
    // With no enabled behaviour matching the current code, the body gets its gravity back and
    // keeps turning toward the last direction.
    if (!ran) {
        body_->setUseGravity(true);
        Repositioning();
    }
}

void ThirdPersonBehaviour::Awake()
{
    base_ = getComponent<ThirdPersonBase>();
    // The code comes from the class name, so instances of one class share it. The hash is only
    // dependable within one run and should not be saved.
    code_ = static_cast<uint32_t>(std::hash<std::string>{}(info().name()));
}

} // namespace kits
