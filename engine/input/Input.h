// Keyboard keys, named buttons, axes and the pointer as game code queries them: held, down this frame, up this frame.
#pragma once

#include <algorithm>
#include <cmath>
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
              float value = 0.0f, int number = 0, glm::vec2 at = glm::vec2(0.0f))
    {
        if (!recorder_ || quiet_ > 0)
            return;
        recorder_->input(InputEvent{kind, std::string(name), std::string(source), at, value, number, down});
    }

    // Key names as players read them: "G", "5", "Space", "Escape", "LeftShift", ... (engine/input/KeyNames.h)
    bool getKey(std::string_view key) const { return held_.count(std::string(key)) > 0; }
    bool getKeyDown(std::string_view key) const { return down_.count(std::string(key)) > 0; }
    bool getKeyUp(std::string_view key) const { return up_.count(std::string(key)) > 0; }

    // Called by backends (window events, automation) before a frame.
    // Keys bound to named buttons hold those buttons too, and WASD/arrows drive the two movement axes.
    void setKey(std::string_view key, bool down)
    {
        note(InputEvent::Kind::Key, key, {}, down);
        Quiet quiet(*this);
        std::string k(key);
        if (down) {
            if (!held_.insert(k).second)
                return;
            down_.insert(k);
            device_ = InputDevice::KeyboardMouse;
        } else {
            if (!held_.erase(k))
                return;
            up_.insert(k);
        }
        auto [first, last] = keyBindings_.equal_range(k);
        for (auto it = first; it != last; ++it)
            setButton(it->second, down, "key:" + k);
        auto held = [&](const char* a, const char* b) { return held_.count(a) || held_.count(b); };
        setAxis("Horizontal", (held("D", "Right") ? 1.0f : 0.0f) - (held("A", "Left") ? 1.0f : 0.0f), "keys");
        setAxis("Vertical", (held("W", "Up") ? 1.0f : 0.0f) - (held("S", "Down") ? 1.0f : 0.0f), "keys");
    }
    // Adds a key that holds a named button; the defaults are Space Jump, LeftControl Fire1, LeftAlt Fire2,
    // LeftShift Fire3, Return Submit, Escape Cancel.
    // Binding the same pair again (each load of a scene that binds it) changes nothing.
    void bindKey(std::string_view key, std::string_view button)
    {
        auto [first, last] = keyBindings_.equal_range(std::string(key));
        for (auto it = first; it != last; ++it)
            if (it->second == button)
                return;
        keyBindings_.emplace(std::string(key), std::string(button));
    }
    // Drops every key that holds the named button (before binding others to it).
    void unbindButton(std::string_view button)
    {
        std::erase_if(keyBindings_, [&](const auto& kv) { return kv.second == button; });
    }
    // A press: down this frame, up the next.
    void press(std::string_view key)
    {
        note(InputEvent::Kind::Press, key);
        Quiet quiet(*this);
        setKey(key, true);
        releaseNext_.insert(std::string(key));
    }
    // Axes such as "Horizontal" and "Vertical", -1..1, set by sticks and keys. Several sources (keys,
    // gamepad, on-screen stick) may feed one axis; the strongest wins, so one idle source cannot mask another.
    float axis(std::string_view name) const
    {
        auto it = axes_.find(std::string(name));
        if (it == axes_.end())
            return 0.0f;
        float best = 0.0f;
        for (const auto& [source, v] : it->second)
            if (std::fabs(v) > std::fabs(best))
                best = v;
        return best;
    }
    void setAxis(std::string_view name, float value) { setAxis(name, value, ""); }
    void setAxis(std::string_view name, float value, std::string_view source)
    {
        note(InputEvent::Kind::Axis, name, source, false, value);
        axes_[std::string(name)][std::string(source)] = std::clamp(value, -1.0f, 1.0f);
    }

    // Named buttons ("Jump", "Fire1"), held while any source holds them (a key, a pad button, an on-screen button).
    bool getButton(std::string_view name) const
    {
        auto it = buttons_.find(std::string(name));
        return it != buttons_.end() && !it->second.empty();
    }
    bool getButtonDown(std::string_view name) const { return buttonDown_.count(std::string(name)) > 0; }
    bool getButtonUp(std::string_view name) const { return buttonUp_.count(std::string(name)) > 0; }
    void setButton(std::string_view name, bool down, std::string_view source = "")
    {
        note(InputEvent::Kind::Button, name, source, down);
        Quiet quiet(*this);
        std::string n(name);
        auto& holders = buttons_[n];
        bool was = !holders.empty();
        if (down)
            holders.insert(std::string(source));
        else
            holders.erase(std::string(source));
        bool now = !holders.empty();
        if (now && !was)
            buttonDown_.insert(n);
        if (!now && was)
            buttonUp_.insert(n);
    }
    // A tap of a named button: down this frame, up the next.
    void pressButton(std::string_view name)
    {
        note(InputEvent::Kind::PressButton, name);
        Quiet quiet(*this);
        setButton(name, true, "press");
        releaseButtonNext_.insert(std::string(name));
    }

    // The pointer in window pixels from the top-left corner; buttons 0 left, 1 right, 2 middle.
    glm::vec2 mousePosition() const noexcept { return mouse_; }
    void setMousePosition(glm::vec2 p)
    {
        note(InputEvent::Kind::MousePosition, {}, {}, false, 0.0f, 0, p);
        mouse_ = p;
    }
    bool getMouseButton(int b) const noexcept { return valid(b) && mouseHeld_[b]; }
    bool getMouseButtonDown(int b) const noexcept { return valid(b) && mouseDown_[b]; }
    bool getMouseButtonUp(int b) const noexcept { return valid(b) && mouseUp_[b]; }
    void setMouseButton(int b, bool down)
    {
        note(InputEvent::Kind::MouseButton, {}, {}, down, 0.0f, b);
        if (!valid(b) || mouseHeld_[b] == down)
            return;
        mouseHeld_[b] = down;
        (down ? mouseDown_ : mouseUp_)[b] = true;
    }
    // How far the mouse moved this frame, in window pixels (x right, y down); it moves in relative mode too.
    glm::vec2 mouseDelta() const noexcept { return mouseDelta_; }
    void addMouseDelta(glm::vec2 pixels)
    {
        note(InputEvent::Kind::MouseDelta, {}, {}, false, 0.0f, 0, pixels);
        mouseDelta_ += pixels;
    }
    // Whether play wants the mouse held in the window, hidden, reporting only motion; the window applies it.
    void setPointerLock(bool on) noexcept { pointerLock_ = on; }
    bool pointerLock() const noexcept { return pointerLock_; }
    // The last device the player touched; a phone's game starts on touch until something else speaks.
    InputDevice lastDevice() const noexcept { return device_; }
    void noteDevice(InputDevice d)
    {
        note(InputEvent::Kind::Device, {}, {}, false, 0.0f, static_cast<int>(d));
        device_ = d;
    }
    // Wheel turns this frame, in notches: y up is away from the player, x to the right.
    glm::vec2 mouseScrollDelta() const noexcept { return scroll_; }
    void addMouseScroll(glm::vec2 notches)
    {
        note(InputEvent::Kind::Scroll, {}, {}, false, 0.0f, 0, notches);
        scroll_ += notches;
    }
    // Fingers on the screen right now (kept by the touch backend).
    int touchCount() const noexcept { return touches_; }
    void setTouchCount(int n)
    {
        note(InputEvent::Kind::Touches, {}, {}, false, 0.0f, n);
        touches_ = n;
    }

    // The runtime calls this after each frame: this frame's edges end, pressed keys let go.
    void endFrame()
    {
        Quiet quiet(*this);
        down_.clear();
        up_.clear();
        buttonDown_.clear();
        buttonUp_.clear();
        for (int i = 0; i < kMouseButtons; ++i)
            mouseDown_[i] = mouseUp_[i] = false;
        scroll_ = glm::vec2(0.0f);
        mouseDelta_ = glm::vec2(0.0f);
        for (const auto& k : releaseNext_)
            setKey(k, false);
        releaseNext_.clear();
        for (const auto& b : releaseButtonNext_)
            setButton(b, false, "press");
        releaseButtonNext_.clear();
    }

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
    bool pointerLock_ = false;
    bool mouseHeld_[kMouseButtons] = {}, mouseDown_[kMouseButtons] = {}, mouseUp_[kMouseButtons] = {};
    int touches_ = 0;
    InputRecorder* recorder_ = nullptr;
    int quiet_ = 0;
};

} // namespace engine
