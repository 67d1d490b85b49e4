// Input: what the backends set and game code reads, frame by frame.
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

// Turns raw key, mouse, axis and focus changes into per-frame state for game code, and passes them
// to a recorder when one is set. Setters note the outer call first and then silence the calls they
// make themselves, so a key press is recorded once and not again as the buttons and axes it
// drives. Down and up edges gather during the frame until endFrame clears them, which therefore
// has to run after game code has read them.
void Input::note(InputEvent::Kind kind, std::string_view name, std::string_view source, bool down, float value, int number, glm::vec2 at)
{
    if (!recorder_ || quiet_ > 0)
        return;
    recorder_->input(InputEvent{kind, std::string(name), std::string(source), at, value, number, down});
}

void Input::setKey(Name key, bool down)
{
    note(InputEvent::Kind::Key, key.str(), {}, down);
    Quiet quiet(*this);
    const uint32_t k = key.id();
    if (down) {
        // A repeated down for a held key ends here, so key repeat makes no new edge.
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
    std::vector<uint32_t> axes;
    auto [from, to] = axisKeys_.equal_range(k);
    for (auto it = from; it != to; ++it)
        axes.push_back(it->second.axis);
    for (uint32_t axis : axes)
        updateKeyAxis(axis);
}

void Input::updateKeyAxis(uint32_t axis)
{
    // Each direction counts once however many of its keys are held, so opposite keys cancel.
    bool plus = false, minus = false;
    // Only the sign of a direction matters. Two held keys for minus give -1, one for each side
    // gives 0.
    for (const auto& [key, bound] : axisKeys_)
        if (bound.axis == axis && held_.count(key))
            (bound.direction > 0.0f ? plus : minus) = true;
    setAxis(Name::fromId(axis), (plus ? 1.0f : 0.0f) - (minus ? 1.0f : 0.0f), "keys");
}

void Input::bindAxisKey(Name key, Name axis, float direction)
{
    auto [first, last] = axisKeys_.equal_range(key.id());
    for (auto it = first; it != last; ++it)
        if (it->second.axis == axis.id() && it->second.direction == direction)
            return;
    axisKeys_.emplace(key.id(), AxisKey{axis.id(), direction});
    // The axis is worked out again at once, so a key already held counts without being pressed
    // anew.
    Quiet quiet(*this);
    updateKeyAxis(axis.id());
}

void Input::unbindAxisKeys(Name axis)
{
    std::erase_if(axisKeys_, [&](const auto& kv) { return kv.second.axis == axis.id(); });
    Quiet quiet(*this);
    updateKeyAxis(axis.id());
}

void Input::bindKey(Name key, Name button)
{
    auto [first, last] = keyBindings_.equal_range(key.id());
    for (auto it = first; it != last; ++it)
        if (it->second == button.id())
            return;
    keyBindings_.emplace(key.id(), button.id());
}

void Input::unbindButton(Name button)
{
    std::erase_if(keyBindings_, [&](const auto& kv) { return kv.second == button.id(); });
}

void Input::press(Name key)
{
    note(InputEvent::Kind::Press, key.str());
    Quiet quiet(*this);
    setKey(key, true);
    releaseNext_.insert(key.id());
}

float Input::axis(Name name) const
{
    auto it = axes_.find(name.id());
    if (it == axes_.end())
        return 0.0f;
    // Sources are not added up; the one furthest from zero wins. Keys at 0 and a stick at -0.3
    // give -0.3, while keys at 1 and the stick at -0.3 give 1.
    float best = 0.0f;
    for (const auto& [source, v] : it->second)
        if (std::fabs(v) > std::fabs(best))
            best = v;
    return best;
}

void Input::setAxis(Name name, float value, std::string_view source)
{
    note(InputEvent::Kind::Axis, name.str(), source, false, value);
    // Each source has its own slot, so one returning to 0 does not wipe out another's value.
    axes_[name.id()][std::string(source)] = std::clamp(value, -1.0f, 1.0f);
}

bool Input::getButton(Name name) const
{
    auto it = buttons_.find(name.id());
    return it != buttons_.end() && !it->second.empty();
}

void Input::setButton(Name name, bool down, std::string_view source)
{
    note(InputEvent::Kind::Button, name.str(), source, down);
    Quiet quiet(*this);
    const uint32_t n = name.id();
    auto& holders = buttons_[n];
    // Edges come only from the first holder arriving and the last one leaving. With two keys bound
    // to a button, letting go of one keeps it held.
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

void Input::pressButton(Name name)
{
    note(InputEvent::Kind::PressButton, name.str());
    Quiet quiet(*this);
    // The separate "press" source lets endFrame drop this hold without releasing a button that a
    // key also holds.
    setButton(name, true, "press");
    releaseButtonNext_.insert(name.id());
}

void Input::setMousePosition(glm::vec2 p)
{
    note(InputEvent::Kind::MousePosition, {}, {}, false, 0.0f, 0, p);
    mouse_ = p;
}

void Input::setMouseButton(int b, bool down)
{
    note(InputEvent::Kind::MouseButton, {}, {}, down, 0.0f, b);
    // The range check comes first, as b indexes the arrays.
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

void Input::setFocused(bool on)
{
    note(InputEvent::Kind::Focus, {}, {}, on);
    // Stays set until endFrame, so a loss is still seen if focus returns within the same frame.
    focusLost_ = focusLost_ || (focused_ && !on);
    focused_ = on;
}

void Input::endFrame()
{
    Quiet quiet(*this);
    focusLost_ = false;
    down_.clear();
    up_.clear();
    buttonDown_.clear();
    buttonUp_.clear();
    for (int i = 0; i < kMouseButtons; ++i)
        mouseDown_[i] = mouseUp_[i] = false;
    scroll_ = glm::vec2(0.0f);
    mouseDelta_ = glm::vec2(0.0f);
    // Runs after the edge sets are cleared, so the up edge of a one-frame press shows in the next
    // frame instead of being wiped here.
    for (uint32_t k : releaseNext_)
        setKey(Name::fromId(k), false);
    releaseNext_.clear();
    for (uint32_t b : releaseButtonNext_)
        setButton(Name::fromId(b), false, "press");
    releaseButtonNext_.clear();
}

} // namespace engine
