// Pointer events to Input and to the interface's hit tests, one path for the window and for automation.
#include "engine/ui/PointerRouter.h"

#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"

namespace engine {

void PointerRouter::fingerDown(int finger, glm::vec2 p)
{
    if (fingers_.count(finger)) // a lost up: the old touch ends before the new one starts
        fingerUp(finger, fingers_[finger]);
    fingers_[finger] = p;
    runtime_->input().noteDevice(InputDevice::Touch);
    runtime_->input().setTouchCount(static_cast<int>(fingers_.size()));
    runtime_->service<UiSystem>().pointerDown(finger, p);
}

void PointerRouter::fingerMove(int finger, glm::vec2 p)
{
    auto it = fingers_.find(finger);
    if (it == fingers_.end())
        return;
    it->second = p;
    runtime_->service<UiSystem>().pointerMove(finger, p);
}

void PointerRouter::fingerUp(int finger, glm::vec2 p)
{
    if (!fingers_.erase(finger))
        return;
    runtime_->input().setTouchCount(static_cast<int>(fingers_.size()));
    runtime_->service<UiSystem>().pointerUp(finger, p);
}

void PointerRouter::mouseMove(glm::vec2 p)
{
    runtime_->input().noteDevice(InputDevice::KeyboardMouse);
    if (mouseSeen_)
        runtime_->input().addMouseDelta(p - mouse_);
    mouseSeen_ = true;
    mouse_ = p;
    runtime_->service<UiSystem>().pointerMove(-1, p);
}

void PointerRouter::mouseMotion(glm::vec2 delta)
{
    runtime_->input().noteDevice(InputDevice::KeyboardMouse);
    runtime_->input().addMouseDelta(delta);
}

void PointerRouter::mouseButton(int button, bool down, glm::vec2 p)
{
    runtime_->input().noteDevice(InputDevice::KeyboardMouse);
    // A click off the interface is also a key the bindings may use (a punch, a shot); one on a control is not.
    static constexpr const char* kKeys[] = {"MouseLeft", "MouseRight", "MouseMiddle"};
    if (button >= 0 && button < 3 && (!down || !runtime_->service<UiSystem>().controlAt(p)))
        runtime_->input().setKey(kKeys[button], down);
    if (button == 0) {
        UiSystem& ui = runtime_->service<UiSystem>();
        down ? ui.pointerDown(-1, p) : ui.pointerUp(-1, p);
        return;
    }
    runtime_->input().setMousePosition(p);
    runtime_->input().setMouseButton(button, down);
}

void PointerRouter::wheel(glm::vec2 notches) { runtime_->input().addMouseScroll(notches); }

void PointerRouter::releaseAll()
{
    auto held = fingers_;
    for (auto& [finger, p] : held)
        fingerUp(finger, p);
    // Buttons just let go: a press cut short by lost focus is no tap.
    for (int b = 0; b < 3; ++b)
        runtime_->input().setMouseButton(b, false);
    for (const char* k : {"MouseLeft", "MouseRight", "MouseMiddle"})
        runtime_->input().setKey(k, false);
}

} // namespace engine
