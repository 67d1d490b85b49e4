// Aim control.
#include "game/hero/AimControl.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/messages/Fields.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Runtime.h"
#include "game/hero/ViewTurn.h"
#include "kits/common/ClearView.h"
#include "kits/thirdperson/ThirdPersonBase.h"

namespace game {

void AimControl::reflect(engine::ClassInfo& info)
{
    info.field("turned", &AimControl::turned)
        .optional() // the helicopter's gun turns itself
        .field("pitched", &AimControl::pitched)
        .field("minPitch", &AimControl::minPitch)
        .field("maxPitch", &AimControl::maxPitch)
        .field("maxYaw", &AimControl::maxYaw)
        .field("seat", &AimControl::seat);
}

void AimControl::Start()
{
    base_ = engine::Transform::toEuler(pitched->transform().localRotation());
    // Brings the angle into the signed range of minPitch and maxPitch: 350 becomes -10. Left at
    // 350, the first clamp would throw the aim to maxPitch.
    pitch_ = base_.x > 180.0f ? base_.x - 360.0f : base_.x;
    yaw_ = 0.0f;
}

void AimControl::OnEnable()
{
    if (engine::GameObject* body = turned.tryGet())
        if (auto walk = body->getComponent<kits::ThirdPersonBase>())
            walk->holdFacing(true);
}

void AimControl::OnDisable()
{
    if (engine::GameObject* body = turned.tryGet())
        if (auto walk = body->getComponent<kits::ThirdPersonBase>()) {
            walk->holdFacing(false);
            walk->setLastDirection(body->transform().forward()); // it settles on where it aimed last
        }
}

void AimControl::Update()
{
    const float dt = runtime().time().deltaTime();
    if (dt <= 0.0f)
        return; // stopped: the panels have the mouse
    const ViewTurn t = viewTurn(runtime(), dt);
    if (!t.any())
        return;
    const float turn = t.yaw, tip = t.pitch;
    pitch_ = std::clamp(pitch_ + tip, minPitch, maxPitch);
    if (engine::GameObject* body = turned.tryGet()) {
        glm::vec3 e = body->transform().eulerAngles();
        e.y += turn;
        // The heading is unlimited, while tilt and roll are zeroed so the body stays upright.
        body->transform().setEulerAngles({0.0f, e.y, 0.0f});
    } else {
        yaw_ = std::clamp(yaw_ + turn, -maxYaw, maxYaw);
    }
    apply();
}

// Runs after Update, so the seat follows the heading turned this frame. The pivot keeps the seat's
// height, half its sideways offset and no depth: a seat of (1, 2, -3) gives (0.5, 2, 0).
void AimControl::LateUpdate()
{
    engine::GameObject* body = turned.tryGet();
    if (!body || seat == glm::vec3(0.0f))
        return;
    const engine::Transform& t = body->transform();
    const glm::vec3 wanted = t.transformPoint(seat);
    const glm::vec3 pivot = t.transformPoint({seat.x * 0.5f, seat.y, 0.0f});
    pitched->transform().setPosition(kits::clearView(runtime(), pivot, wanted, *body));
}

// Rebuilds the rotation from the kept angles instead of adding to the current one, so no error
// piles up. The yaw and roll found in Start are preserved; yaw_ is an offset from that yaw and
// stays zero while `turned` is set.
void AimControl::apply()
{
    pitched->transform().setLocalRotation(engine::Transform::fromEuler({pitch_, base_.y + yaw_, base_.z}));
}

} // namespace game
