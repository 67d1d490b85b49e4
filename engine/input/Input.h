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
              float value = 0.0f, int number = 0, glm::vec2 at = glm::vec2(0.0f))
    {
        if (!recorder_ || quiet_ > 0)
            return;
        recorder_->input(InputEvent{kind, std::string(name), std::string(source), at, value, number, down});
    }

    // Key names as players read them: "G", "5", "Space", "Escape", "LeftShift", ... (engine/input/KeyNames.h).
    // Keys, buttons and axes go by interned name: a caller that keeps its Name pays no lookup by text.
    bool getKey(Name key) const { return held_.count(key.id()) > 0; }
    bool getKeyDown(Name key) const { return down_.count(key.id()) > 0; }
    bool getKeyUp(Name key) const { return up_.count(key.id()) > 0; }

    // Called by backends (window events, automation) before a frame.
    // Keys bound to named buttons hold those buttons too, and WASD/arrows drive the two movement axes.
    void setKey(Name key, bool down)
    {
        note(InputEvent::Kind::Key, key.str(), {}, down);
        Quiet quiet(*this);
        const uint32_t k = key.id();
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
            setButton(Name::fromId(it->second), down, "key:" + key.str());
        static const Name d("D"), right("Right"), a("A"), left("Left"), w("W"), up("Up"), s("S"), down_key("Down");
        auto held = [&](Name x, Name y) { return held_.count(x.id()) || held_.count(y.id()); };
        setAxis(kHorizontal, (held(d, right) ? 1.0f : 0.0f) - (held(a, left) ? 1.0f : 0.0f), "keys");
        setAxis(kVertical, (held(w, up) ? 1.0f : 0.0f) - (held(s, down_key) ? 1.0f : 0.0f), "keys");
    }
    // Adds a key that holds a named button; the defaults are Space Jump, LeftControl Fire1, LeftAlt Fire2,
    // LeftShift Fire3, Return Submit, Escape Cancel.
    // Binding the same pair again (each load of a scene that binds it) changes nothing.
    void bindKey(Name key, Name button)
    {
        auto [first, last] = keyBindings_.equal_range(key.id());
        for (auto it = first; it != last; ++it)
            if (it->second == button.id())
                return;
        keyBindings_.emplace(key.id(), button.id());
    }
    // Drops every key that holds the named button (before binding others to it).
    void unbindButton(Name button)
    {
        std::erase_if(keyBindings_, [&](const auto& kv) { return kv.second == button.id(); });
    }
    // A press: down this frame, up the next.
    void press(Name key)
    {
        note(InputEvent::Kind::Press, key.str());
        Quiet quiet(*this);
        setKey(key, true);
        releaseNext_.insert(key.id());
    }
    // Axes such as "Horizontal" and "Vertical", -1..1, set by sticks and keys. Several sources (keys,
    // gamepad, on-screen stick) may feed one axis; the strongest wins, so one idle source cannot mask another.
    float axis(Name name) const
    {
        auto it = axes_.find(name.id());
        if (it == axes_.end())
            return 0.0f;
        float best = 0.0f;
        for (const auto& [source, v] : it->second)
            if (std::fabs(v) > std::fabs(best))
                best = v;
        return best;
    }
    void setAxis(Name name, float value) { setAxis(name, value, ""); }
    void setAxis(Name name, float value, std::string_view source)
    {
        note(InputEvent::Kind::Axis, name.str(), source, false, value);
        axes_[name.id()][std::string(source)] = std::clamp(value, -1.0f, 1.0f);
    }

    // Named buttons ("Jump", "Fire1"), held while any source holds them (a key, a pad button, an on-screen button).
    bool getButton(Name name) const
    {
        auto it = buttons_.find(name.id());
        return it != buttons_.end() && !it->second.empty();
    }
    bool getButtonDown(Name name) const { return buttonDown_.count(name.id()) > 0; }
    bool getButtonUp(Name name) const { return buttonUp_.count(name.id()) > 0; }
    void setButton(Name name, bool down, std::string_view source = "")
    {
        note(InputEvent::Kind::Button, name.str(), source, down);
        Quiet quiet(*this);
        const uint32_t n = name.id();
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
    void pressButton(Name name)
    {
        note(InputEvent::Kind::PressButton, name.str());
        Quiet quiet(*this);
        setButton(name, true, "press");
        releaseButtonNext_.insert(name.id());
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
        for (uint32_t k : releaseNext_)
            setKey(Name::fromId(k), false);
        releaseNext_.clear();
        for (uint32_t b : releaseButtonNext_)
            setButton(Name::fromId(b), false, "press");
        releaseButtonNext_.clear();
    }

private:
    static constexpr int kMouseButtons = 3;
    static bool valid(int b) noexcept { return b >= 0 && b < kMouseButtons; }
    // Interned ids of keys, buttons and axes.
    std::unordered_set<uint32_t> held_, down_, up_, releaseNext_;
    std::unordered_multimap<uint32_t, uint32_t> keyBindings_{
        {Name("Space").id(), Name("Jump").id()},      {Name("LeftControl").id(), Name("Fire1").id()},
        {Name("LeftAlt").id(), Name("Fire2").id()},   {Name("LeftShift").id(), Name("Fire3").id()},
        {Name("Return").id(), Name("Submit").id()},   {Name("Escape").id(), Name("Cancel").id()}};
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
    InputRecorder* recorder_ = nullptr;
    int quiet_ = 0;
};

} // namespace engine
