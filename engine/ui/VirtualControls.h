// On-screen controls for phones: a stick feeding the movement axes and buttons holding named buttons.
#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace engine {

// Needs a UiRect; dragging from inside it tilts the stick, letting go centres it.
class VirtualJoystick : public Behaviour<VirtualJoystick> {
public:
    static constexpr std::string_view className = "VirtualJoystick";
    static void reflect(ClassInfo&) {}
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    // How far (in reference pixels) the knob travels for a full tilt.
    float radius = 80.0f;
    glm::vec2 value() const noexcept { return value_; }
    void setValue(glm::vec2 v);
    void OnDisable() override { setValue({0.0f, 0.0f}); }

private:
    glm::vec2 value_{0.0f};
};

// Needs a UiRect; holds `buttonName` in Input while a pointer presses it.
class VirtualButton : public Behaviour<VirtualButton> {
public:
    static constexpr std::string_view className = "VirtualButton";
    static void reflect(ClassInfo&) {}
    explicit VirtualButton(std::string button = "Jump") : buttonName(std::move(button)) {}
    std::string buttonName;
    bool pressed() const noexcept { return !pointers_.empty(); }
    void hold(int pointer, bool down);
    void OnDisable() override;

private:
    std::vector<int> pointers_;
};

} // namespace engine
