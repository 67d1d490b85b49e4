// View turn.
#include "game/hero/ViewTurn.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Runtime.h"
#include "game/core/Controls.h"
#include "game/core/StoredKeys.h"

namespace game {

ViewTurn viewTurn(engine::Runtime& rt, float dt)
{
    const engine::Input& in = rt.input();
    const glm::vec2 mouse = in.mouseDelta();
    static const engine::Name aimX("AimHorizontal"), aimY("AimVertical");
    const float stickX = in.axis(aimX), stickY = in.axis(aimY);
    auto key = [&](controls::Act act) { return controls::held(rt, act) ? 1.0f : 0.0f; };
    const float keyX = key(controls::Act::TurnRight) - key(controls::Act::TurnLeft);
    const float keyY = key(controls::Act::LookUp) - key(controls::Act::LookDown);
    if (mouse == glm::vec2(0.0f) && stickX == 0.0f && stickY == 0.0f && keyX == 0.0f && keyY == 0.0f)
        return {}; // most frames: nothing to read from the store
    const int stored = rt.settings().getInt(keys::MouseSensitivity);
    const float scale = stored > 0 ? static_cast<float>(std::clamp(stored, 1, 100)) / 50.0f : 1.0f;
    const float invert = rt.settings().getInt(keys::InvertMouse) ? -1.0f : 1.0f;
    const float perPixel = kDegreesPerPixel * scale; // the speed setting is the mouse's; sticks and keys are steady
    ViewTurn t;
    t.yaw = mouse.x * perPixel + (stickX * kStickDegreesPerSecond + keyX * kKeyDegreesPerSecond) * dt;
    // Screen y grows downwards and pitch grows downwards: the mouse pushed up looks up.
    t.pitch = (mouse.y * perPixel - (stickY * kStickDegreesPerSecond + keyY * kKeyDegreesPerSecond) * dt) * invert;
    return t;
}

} // namespace game
