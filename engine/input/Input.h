// Keyboard keys, named buttons, axes and the pointer as game code queries them: held, down this frame, up this frame.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <glm/vec2.hpp>

#include "engine/input/InputEvent.h"

namespace engine {

// Where the player's last input came from: the on-screen controls follow it.
enum class InputDevice { Touch, KeyboardMouse, Gamepad };

class Input {
public:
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

    // Key names as players read them: "G", "5", "Space", "Escape", "LeftShift", ... (engine/input/KeyNames.h)
    bool getKey(std::string_view key) const { return held_.count(std::string(key)) > 0; }
    bool getKeyDown(std::string_view key) const { return down_.count(std::string(key)) > 0; }
    bool getKeyUp(std::string_view key) const { return up_.count(std::string(key)) > 0; }

    // Called by backends (window events, automation) before a frame.
    // Keys bound to named buttons hold those buttons too, and WASD/arrows drive the two movement axes.
    void setKey(std::string_view key, bool down);
    // Adds a key that holds a named button; the defaults are Space Jump, LeftControl Fire1, LeftAlt Fire2,
    // LeftShift Fire3, Return Submit, Escape Cancel.
    // Binding the same pair again (each load of a scene that binds it) changes nothing.
    void bindKey(std::string_view key, std::string_view button);
    // Drops every key that holds the named button (before binding others to it).
    void unbindButton(std::string_view button);
    // A press: down this frame, up the next.
    void press(std::string_view key);
    // Axes such as "Horizontal" and "Vertical", -1..1, set by sticks and keys. Several sources (keys,
    // gamepad, on-screen stick) may feed one axis; the strongest wins, so one idle source cannot mask another.
    float axis(std::string_view name) const;
    void setAxis(std::string_view name, float value) { setAxis(name, value, ""); }
    void setAxis(std::string_view name, float value, std::string_view source);

    // Named buttons ("Jump", "Fire1"), held while any source holds them (a key, a pad button, an on-screen button).
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const { return buttonDown_.count(std::string(name)) > 0; }
    bool getButtonUp(std::string_view name) const { return buttonUp_.count(std::string(name)) > 0; }
    void setButton(std::string_view name, bool down, std::string_view source = "");
    // A tap of a named button: down this frame, up the next.
    void pressButton(std::string_view name);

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
    // The last device the player touched; a phone's game starts on touch until something else speaks.
    InputDevice lastDevice() const noexcept { return device_; }
    void noteDevice(InputDevice d);
    // Wheel turns this frame, in notches: y up is away from the player, x to the right.
    glm::vec2 mouseScrollDelta() const noexcept { return scroll_; }
    void addMouseScroll(glm::vec2 notches);
    // Fingers on the screen right now (kept by the touch backend).
    int touchCount() const noexcept { return touches_; }
    void setTouchCount(int n);

    // The runtime calls this after each frame: this frame's edges end, pressed keys let go.
    void endFrame();

private:
    static constexpr int kMouseButtons = 3;
    static bool valid(int b) noexcept { return b >= 0 && b < kMouseButtons; }
    std::unordered_set<std::string> held_, down_, up_, releaseNext_;
    std::unordered_multimap<std::string, std::string> keyBindings_{
        {"Space", "Jump"},    {"LeftControl", "Fire1"}, {"LeftAlt", "Fire2"},
        {"LeftShift", "Fire3"}, {"Return", "Submit"},   {"Escape", "Cancel"}};
    std::unordered_map<std::string, std::unordered_map<std::string, float>> axes_;
    std::unordered_map<std::string, std::unordered_set<std::string>> buttons_;
    std::unordered_set<std::string> buttonDown_, buttonUp_, releaseButtonNext_;
    glm::vec2 mouse_{0.0f};
    glm::vec2 scroll_{0.0f};
    glm::vec2 mouseDelta_{0.0f};
    InputDevice device_ = InputDevice::Touch;
    bool mouseHeld_[kMouseButtons] = {}, mouseDown_[kMouseButtons] = {}, mouseUp_[kMouseButtons] = {};
    int touches_ = 0;
    InputRecorder* recorder_ = nullptr;
    int quiet_ = 0;
};

} // namespace engine
