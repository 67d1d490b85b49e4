// Keyboard keys, named buttons, axes and the pointer as game code queries them: held, down this frame, up this frame.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <glm/vec2.hpp>

#include "engine/input/InputEvent.h"
#include "engine/messages/Name.h"

namespace engine {

// Where the player's last input came from: the on-screen controls follow it.
enum class InputDevice { Touch, KeyboardMouse, Gamepad };

class Input {
public:
    // The two movement axes that WASD and the arrows drive.
    static inline const Name kHorizontal{"Horizontal"};
    static inline const Name kVertical{"Vertical"};

    // Inputs from backends reach the recorder once each: what one call does through another (a key
    // holding its button) and whatever runs inside a frame stays out, so a replay feeds each exactly once.
    void setRecorder(InputRecorder* recorder) noexcept { recorder_ = recorder; }
    InputRecorder* recorder() const noexcept { return recorder_; }
    class Quiet {
    public:
        explicit Quiet(Input& in) noexcept : in_(in) { ++in_.quiet_; }
        ~Quiet() { --in_.quiet_; }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

    private:
        Input& in_;
    };
    void note(InputEvent::Kind kind, std::string_view name, std::string_view source = {}, bool down = false,
              float value = 0.0f, int number = 0, glm::vec2 at = glm::vec2(0.0f));

    // Key names as players read them: "G", "5", "Space", "Escape", "LeftShift", ... (engine/input/KeyNames.h).
    // Keys, buttons and axes go by interned name: a caller that keeps its Name pays no lookup by text.
    bool getKey(Name key) const { return held_.count(key.id()) > 0; }
    bool getKeyDown(Name key) const { return down_.count(key.id()) > 0; }
    bool getKeyUp(Name key) const { return up_.count(key.id()) > 0; }

    // Called by backends (window events, automation) before a frame.
    // Keys bound to named buttons hold those buttons too, and axis keys (WASD and the arrows) drive their axes.
    void setKey(Name key, bool down);
    // Adds a key that holds a named button; the defaults are Space Jump, LeftControl Fire1, LeftAlt Fire2,
    // LeftShift Fire3, Return Submit, Escape Cancel.
    // Binding the same pair again (each load of a scene that binds it) changes nothing.
    void bindKey(Name key, Name button);
    // Drops every key that holds the named button (before binding others to it).
    void unbindButton(Name button);
    // A key that pushes an axis toward `direction` (+1 or -1) while held; the defaults are D and Right, A and
    // Left on "Horizontal", W and Up, S and Down on "Vertical". Dropping an axis's keys lets go of it.
    void bindAxisKey(Name key, Name axis, float direction);
    void unbindAxisKeys(Name axis);
    // A press: down this frame, up the next.
    void press(Name key);
    // Axes such as "Horizontal" and "Vertical", -1..1, set by sticks and keys. Several sources (keys,
    // gamepad, on-screen stick) may feed one axis; the strongest wins, so one idle source cannot mask another.
    float axis(Name name) const;
    void setAxis(Name name, float value) { setAxis(name, value, ""); }
    void setAxis(Name name, float value, std::string_view source);

    // Named buttons ("Jump", "Fire1"), held while any source holds them (a key, a pad button, an on-screen button).
    bool getButton(Name name) const;
    bool getButtonDown(Name name) const { return buttonDown_.count(name.id()) > 0; }
    bool getButtonUp(Name name) const { return buttonUp_.count(name.id()) > 0; }
    void setButton(Name name, bool down, std::string_view source = "");
    // A tap of a named button: down this frame, up the next.
    void pressButton(Name name);

    // The pointer in window pixels from the top-left corner; buttons 0 left, 1 right, 2 middle.
    glm::vec2 mousePosition() const noexcept { return mouse_; }
    void setMousePosition(glm::vec2 p);
    bool getMouseButton(int b) const noexcept { return valid(b) && mouseHeld_[b]; }
    bool getMouseButtonDown(int b) const noexcept { return valid(b) && mouseDown_[b]; }
    bool getMouseButtonUp(int b) const noexcept { return valid(b) && mouseUp_[b]; }
    void setMouseButton(int b, bool down);
    // How far the mouse moved this frame, in window pixels (x right, y down); it moves in relative mode too.
    glm::vec2 mouseDelta() const noexcept { return mouseDelta_; }
    void addMouseDelta(glm::vec2 pixels);
    // Whether play wants the mouse held in the window, hidden, reporting only motion; the window applies it.
    void setPointerLock(bool on) noexcept { pointerLock_ = on; }
    bool pointerLock() const noexcept { return pointerLock_; }
    // The last device the player touched; a phone's game starts on touch until something else speaks.
    InputDevice lastDevice() const noexcept { return device_; }
    void noteDevice(InputDevice d);
    // Wheel turns this frame, in notches: y up is away from the player, x to the right.
    glm::vec2 mouseScrollDelta() const noexcept { return scroll_; }
    void addMouseScroll(glm::vec2 notches);
    // Fingers on the screen right now (kept by the touch backend).
    int touchCount() const noexcept { return touches_; }
    void setTouchCount(int n);

    // Whether the window has the keyboard's focus, and whether it lost it this frame (a game pauses then).
    bool focused() const noexcept { return focused_; }
    bool focusLost() const noexcept { return focusLost_; }
    void setFocused(bool on);

    // The runtime calls this after each frame: this frame's edges end, pressed keys let go.
    void endFrame();

private:
    static constexpr int kMouseButtons = 3;
    static bool valid(int b) noexcept { return b >= 0 && b < kMouseButtons; }
    // Interned ids of keys, buttons and axes.
    std::unordered_set<uint32_t> held_, down_, up_, releaseNext_;
    std::unordered_multimap<uint32_t, uint32_t> keyBindings_{
        {Name("Space").id(), Name("Jump").id()},      {Name("LeftControl").id(), Name("Fire1").id()},
        {Name("LeftAlt").id(), Name("Fire2").id()},   {Name("LeftShift").id(), Name("Fire3").id()},
        {Name("Return").id(), Name("Submit").id()},   {Name("Escape").id(), Name("Cancel").id()}};
    struct AxisKey {
        uint32_t axis;
        float direction;
    };
    std::unordered_multimap<uint32_t, AxisKey> axisKeys_{
        {Name("D").id(), {kHorizontal.id(), 1.0f}},  {Name("Right").id(), {kHorizontal.id(), 1.0f}},
        {Name("A").id(), {kHorizontal.id(), -1.0f}}, {Name("Left").id(), {kHorizontal.id(), -1.0f}},
        {Name("W").id(), {kVertical.id(), 1.0f}},    {Name("Up").id(), {kVertical.id(), 1.0f}},
        {Name("S").id(), {kVertical.id(), -1.0f}},   {Name("Down").id(), {kVertical.id(), -1.0f}}};
    void updateKeyAxis(uint32_t axis);
    std::unordered_map<uint32_t, std::unordered_map<std::string, float>> axes_;
    std::unordered_map<uint32_t, std::unordered_set<std::string>> buttons_;
    std::unordered_set<uint32_t> buttonDown_, buttonUp_, releaseButtonNext_;
    glm::vec2 mouse_{0.0f};
    glm::vec2 scroll_{0.0f};
    glm::vec2 mouseDelta_{0.0f};
    InputDevice device_ = InputDevice::Touch;
    bool pointerLock_ = false;
    bool mouseHeld_[kMouseButtons] = {}, mouseDown_[kMouseButtons] = {}, mouseUp_[kMouseButtons] = {};
    int touches_ = 0;
    bool focused_ = true, focusLost_ = false;
    InputRecorder* recorder_ = nullptr;
    int quiet_ = 0;
};

} // namespace engine
