// Working the interface without a pointer: the arrows, the left stick or the pad's cross move a drawn focus over
// the controls of the panel on top, Return, Space or the pad's A press it, Escape or the pad's B goes back. A
// press takes a slider, which left and right then turn, so the focus moves the same way over every layout.
#pragma once

#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ScreenRect.h"

namespace engine {

class Runtime;
class UiSystem;

// On a panel that keys and a pad can work. The topmost shown one with a control a tap could reach owns the
// focus; the controls of panels beneath it, or covered by something drawn over them, never take it.
class FocusScope : public Behaviour<FocusScope> {
public:
    static constexpr std::string_view className = "FocusScope";
    static void reflect(ClassInfo&) {}
    // Focused when the panel comes up; unset or out of reach: the first control in drawing order.
    Ref<GameObject> first;
    // Pressed by Escape and the pad's B; unset: the panel has no way back.
    Ref<GameObject> back;

    void OnEnable() override { ++shown_; }
    // Counts the showings, so a panel hidden and shown again between two frames is a new one.
    uint32_t shown() const noexcept { return shown_; }

private:
    uint32_t shown_ = 0;
};

class FocusRing {
public:
    FocusRing(Runtime& runtime, UiSystem& ui) : runtime_(&runtime), ui_(&ui) {}

    // Once a frame, after the game's own updates: a key that a script already acted on by changing the
    // panel on top does nothing more here.
    void update();
    // The keys of this frame belong to the caller (a binding being chosen).
    void hold() noexcept { held_ = true; }
    // A control of the panel on top pressed by the pointer takes the focus, so the keys go on from there.
    void follow(GameObject& control);

    GameObject* focused() const { return focus_.tryGet(); }
    GameObject* scope() const { return scope_.tryGet(); }
    // A focused slider taken by a press: left and right turn it.
    bool grabbed() const noexcept { return grabbed_; }
    // The last control the focus pressed (its path) and how many presses there have been.
    const std::string& lastPressed() const noexcept { return lastPressed_; }
    uint64_t presses() const noexcept { return presses_; }

private:
    enum class Dir { None, Up, Down, Left, Right };
    struct Control {
        GameObject* object;
        ScreenRect rect;
    };
    Dir direction();
    void move(Dir d, const std::vector<Control>& controls);
    void press(GameObject& control);

    Runtime* runtime_;
    UiSystem* ui_;
    Ref<GameObject> scope_;
    uint32_t scopeShown_ = 0;
    Ref<GameObject> focus_;
    glm::vec2 lastAt_{0.0f}; // where the focus was, to find the nearest when its control goes
    int zoneX_ = 0, zoneY_ = 0;
    double heldSince_ = 0.0, repeatAt_ = 0.0;
    bool held_ = false;
    bool grabbed_ = false;
    std::string lastPressed_;
    uint64_t presses_ = 0;
};

} // namespace engine
