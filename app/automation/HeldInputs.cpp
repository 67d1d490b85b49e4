// Held controls go down and up through the pointer path a finger takes; axes through the automation source.
#include "app/automation/HeldInputs.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/PointerRouter.h"

namespace app::automation {

namespace {
constexpr const char* kSource = "automation";
}

// Matches by object identity. The returned pointer points into holds_, so a later hold, release or
// afterFrame may leave it dangling.
HeldInputs::Hold* HeldInputs::holding(const engine::GameObject& control)
{
    for (Hold& h : holds_)
        if (h.control.tryGet() == &control)
            return &h;
    return nullptr;
}

void HeldInputs::hold(engine::GameObject& control, glm::vec2 at, int64_t frames)
{
    // Takes the lowest number no current hold uses: with 1000 and 1002 held, the next press gets
    // 1001, so two holds never share a pointer.
    int pointer = kFirstPointer;
    while (std::any_of(holds_.begin(), holds_.end(), [&](const Hold& h) { return h.pointer == pointer; }))
        ++pointer;
    holds_.push_back({pointer, engine::Ref<engine::GameObject>(control), at, frames});
    rt_.service<engine::PointerRouter>().fingerDown(pointer, at);
}

void HeldInputs::letGo(const Hold& h) { rt_.service<engine::PointerRouter>().fingerUp(h.pointer, h.at); }

void HeldInputs::release(const engine::GameObject& control)
{
    auto it = std::find_if(holds_.begin(), holds_.end(), [&](const Hold& h) { return h.control.tryGet() == &control; });
    if (it == holds_.end())
        return;
    // Copied first because erase invalidates the iterator, while letGo still needs the pointer and
    // the position it was pressed at.
    Hold h = *it;
    holds_.erase(it);
    letGo(h);
}

void HeldInputs::zero(const Axis& a)
{
    if (!a.name.empty())
        rt_.input().setAxis(a.name, 0.0f, kSource);
    else if (auto* s = a.stick.tryGet())
        s->setValue({0.0f, 0.0f});
}

void HeldInputs::setAxis(const std::string& name, float value, int64_t frames)
{
    // Drops the earlier entry for this name, or its old countdown would zero the new value too
    // soon. A value of zero gets no entry, as there is nothing to reset later.
    std::erase_if(axes_, [&](const Axis& a) { return a.name == name; });
    rt_.input().setAxis(name, value, kSource);
    if (value != 0.0f)
        axes_.push_back({name, {}, frames});
}

void HeldInputs::setStick(engine::VirtualJoystick& stick, glm::vec2 value, int64_t frames)
{
    std::erase_if(axes_, [&](const Axis& a) { return a.name.empty() && a.stick.tryGet() == &stick; });
    stick.setValue(value);
    if (value != glm::vec2(0.0f))
        axes_.push_back({{}, engine::Ref<engine::VirtualJoystick>(stick), frames});
}

void HeldInputs::afterFrame()
{
    // Lifts wait here until the walk over holds_ is finished, so nothing fingerUp sets off can
    // disturb the iterators.
    std::vector<Hold> due;
    for (auto it = holds_.begin(); it != holds_.end();) {
        // A control that went away (a scene load) cannot be released by name, so its pointer lifts now.
        bool gone = !it->control.valid();
        // With framesLeft 1 the hold ends on this call, with 3 on the third; a negative count
        // fails the first test and is never decremented.
        if (gone || (it->framesLeft > 0 && --it->framesLeft == 0)) {
            due.push_back(*it);
            it = holds_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Hold& h : due)
        letGo(h);
    for (auto it = axes_.begin(); it != axes_.end();) {
        if (it->framesLeft > 0 && --it->framesLeft == 0) {
            zero(*it);
            it = axes_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace app::automation
