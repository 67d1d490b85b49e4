// The game clock: time scale, scaled and unscaled frame time, fixed physics step.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    // 1 by default; 0 stops the game: frame time is 0, no physics step, waits do not advance.
    float timeScale() const noexcept { return scale_; }
    void setTimeScale(float scale) noexcept { scale_ = scale < 0.0f ? 0.0f : scale; }

    // This frame's scaled duration in seconds.
    float deltaTime() const noexcept { return static_cast<float>(delta_); }
    float unscaledDeltaTime() const noexcept { return static_cast<float>(unscaledDelta_); }
    // Seconds of game time since the runtime started (scaled).
    double time() const noexcept { return clock_; }
    double unscaledTime() const noexcept { return unscaledClock_; }
    // The physics step, 0.02 s unless set; a step of 0 or less is refused.
    float fixedDeltaTime() const noexcept { return static_cast<float>(fixedStep_); }
    void setFixedDeltaTime(float step) noexcept
    {
        if (step > 0.0f)
            fixedStep_ = step;
    }
    uint64_t frameCount() const noexcept { return frame_; }
    // True inside FixedUpdate and the physics step.
    bool inFixedStep() const noexcept { return inFixed_; }

private:
    friend class Runtime;
    float scale_ = 1.0f;
    double delta_ = 0.0;
    double unscaledDelta_ = 0.0;
    double clock_ = 0.0;
    double unscaledClock_ = 0.0;
    double fixedStep_ = 0.02;
    double accumulator_ = 0.0;
    uint64_t frame_ = 0;
    bool inFixed_ = false;
};

// Waits compare clocks with this slack so that 60 frames of 1/60 s count as one second.
inline constexpr double kClockEpsilon = 1e-6;

} // namespace engine
