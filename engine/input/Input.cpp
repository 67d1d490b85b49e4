#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Input::note(InputEvent::Kind kind, std::string_view name, std::string_view source, bool down, float value, int number,
                 glm::vec2 at)
{
    if (!recorder_ || quiet_ > 0)
        return;
    recorder_->input(InputEvent{kind, std::string(name), std::string(source), at, value, number, down});
}

void Input::setKey(std::string_view key, bool down)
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

void Input::bindKey(std::string_view key, std::string_view button)
{
    auto [first, last] = keyBindings_.equal_range(std::string(key));
    for (auto it = first; it != last; ++it)
        if (it->second == button)
            return;
    keyBindings_.emplace(std::string(key), std::string(button));
}

void Input::unbindButton(std::string_view button)
{
    std::erase_if(keyBindings_, [&](const auto& kv) { return kv.second == button; });
}

void Input::press(std::string_view key)
{
    note(InputEvent::Kind::Press, key);
    Quiet quiet(*this);
    setKey(key, true);
    releaseNext_.insert(std::string(key));
}

float Input::axis(std::string_view name) const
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

void Input::setAxis(std::string_view name, float value, std::string_view source)
{
    note(InputEvent::Kind::Axis, name, source, false, value);
    axes_[std::string(name)][std::string(source)] = std::clamp(value, -1.0f, 1.0f);
}

bool Input::getButton(std::string_view name) const
{
    auto it = buttons_.find(std::string(name));
    return it != buttons_.end() && !it->second.empty();
}

void Input::setButton(std::string_view name, bool down, std::string_view source)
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

void Input::pressButton(std::string_view name)
{
    note(InputEvent::Kind::PressButton, name);
    Quiet quiet(*this);
    setButton(name, true, "press");
    releaseButtonNext_.insert(std::string(name));
}

void Input::setMousePosition(glm::vec2 p)
{
    note(InputEvent::Kind::MousePosition, {}, {}, false, 0.0f, 0, p);
    mouse_ = p;
}

void Input::setMouseButton(int b, bool down)
{
    note(InputEvent::Kind::MouseButton, {}, {}, down, 0.0f, b);
    if (!valid(b) || mouseHeld_[b] == down)
        return;
    mouseHeld_[b] = down;
    (down ? mouseDown_ : mouseUp_)[b] = true;
}

void Input::addMouseDelta(glm::vec2 pixels)
{
    note(InputEvent::Kind::MouseDelta, {}, {}, false, 0.0f, 0, pixels);
    mouseDelta_ += pixels;
}

void Input::noteDevice(InputDevice d)
{
    note(InputEvent::Kind::Device, {}, {}, false, 0.0f, static_cast<int>(d));
    device_ = d;
}

void Input::addMouseScroll(glm::vec2 notches)
{
    note(InputEvent::Kind::Scroll, {}, {}, false, 0.0f, 0, notches);
    scroll_ += notches;
}

void Input::setTouchCount(int n)
{
    note(InputEvent::Kind::Touches, {}, {}, false, 0.0f, n);
    touches_ = n;
}

void Input::endFrame()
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

} // namespace engine
