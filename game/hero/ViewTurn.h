// How far the player turned the view this frame: the mouse, the right stick and the turn keys, with the
// stored sensitivity and invert. The aim and the orbiting camera read it the same way.
#pragma once

namespace engine {
class Runtime;
} // namespace engine

namespace game {

struct ViewTurn {
    float yaw = 0.0f;   // degrees, to the right
    float pitch = 0.0f; // degrees, down positive (as the aim's pitch)
    bool any() const noexcept { return yaw != 0.0f || pitch != 0.0f; }
};

inline constexpr float kDegreesPerPixel = 0.15f;
inline constexpr float kStickDegreesPerSecond = 150.0f;
inline constexpr float kKeyDegreesPerSecond = 90.0f;

ViewTurn viewTurn(engine::Runtime& rt, float dt);

} // namespace game
