// Controls and axes the driver holds across requests, let go after their frames or by request.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/GameObject.h"
#include "engine/ui/VirtualControls.h"

namespace engine {
class Runtime;
}

namespace app::automation {

class HeldInputs {
public:
    // Pointers the driver presses controls with; touch fingers stay below this.
    static constexpr int kFirstPointer = 1000;
    static constexpr int kMaxFinger = 99;

    struct Hold {
        int pointer;
        engine::Ref<engine::GameObject> control;
        glm::vec2 at; // window pixels
        int64_t framesLeft; // below 0: until released
    };
    struct Axis {
        std::string name; // empty for a stick
        engine::Ref<engine::VirtualJoystick> stick;
        int64_t framesLeft;
    };

    explicit HeldInputs(engine::Runtime& rt) : rt_(rt) {}

    Hold* holding(const engine::GameObject& control);
    void hold(engine::GameObject& control, glm::vec2 at, int64_t frames);
    void release(const engine::GameObject& control);
    // A named axis (or a stick) at `value` for `frames` frames (below 0: until set again).
    void setAxis(const std::string& name, float value, int64_t frames);
    void setStick(engine::VirtualJoystick& stick, glm::vec2 value, int64_t frames);
    // After each frame the driver runs: counts down, lets go of what is due.
    void afterFrame();

private:
    void letGo(const Hold& h);
    void zero(const Axis& a);
    engine::Runtime& rt_;
    std::vector<Hold> holds_;
    std::vector<Axis> axes_;
};

} // namespace app::automation
