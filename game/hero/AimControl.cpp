// Aim control.
#include "game/hero/AimControl.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/messages/Fields.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Runtime.h"

namespace game {

void AimControl::reflect(engine::ClassInfo& info)
{
    info.field("turned", &AimControl::turned)
        .optional() // the helicopter's gun turns itself
        .field("pitched", &AimControl::pitched)
        .field("minPitch", &AimControl::minPitch)
        .field("maxPitch", &AimControl::maxPitch)
        .field("maxYaw", &AimControl::maxYaw);
}

void AimControl::Start()
{
    base_ = engine::Transform::toEuler(pitched->transform().localRotation());
    pitch_ = base_.x > 180.0f ? base_.x - 360.0f : base_.x;
    yaw_ = 0.0f;
}

void AimControl::Update()
{
    const float dt = runtime().time().deltaTime();
    if (dt <= 0.0f)
        return; // stopped: the panels have the mouse
    const engine::Input& in = runtime().input();
    const glm::vec2 mouse = in.mouseDelta();
    const float stickX = in.axis("AimHorizontal"), stickY = in.axis("AimVertical");
    if (mouse == glm::vec2(0.0f) && stickX == 0.0f && stickY == 0.0f)
        return; // most frames: nothing to read from the store
    const int stored = runtime().settings().getInt(kSensitivity);
    const float speed = kDegreesPerPixel * (stored > 0 ? static_cast<float>(std::clamp(stored, 1, 100)) / 50.0f : 1.0f);
    const float invert = runtime().settings().getInt(kInvert) ? -1.0f : 1.0f;
    const float turn = mouse.x * speed + stickX * kStickDegreesPerSecond * dt;
    // Screen y grows downwards and pitch grows downwards: the mouse pushed up looks up.
    const float tip = (mouse.y * speed - stickY * kStickDegreesPerSecond * dt) * invert;
    if (turn == 0.0f && tip == 0.0f)
        return;
    pitch_ = std::clamp(pitch_ + tip, minPitch, maxPitch);
    if (engine::GameObject* body = turned.tryGet()) {
        glm::vec3 e = body->transform().eulerAngles();
        e.y += turn;
        body->transform().setEulerAngles({0.0f, e.y, 0.0f});
    } else {
        yaw_ = std::clamp(yaw_ + turn, -maxYaw, maxYaw);
    }
    apply();
}

void AimControl::apply()
{
    pitched->transform().setLocalRotation(engine::Transform::fromEuler({pitch_, base_.y + yaw_, base_.z}));
}

} // namespace game
