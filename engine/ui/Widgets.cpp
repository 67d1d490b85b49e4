// Interface element behaviour.
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/messages/Fields.h"
#include "engine/messages/Messages.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"

namespace engine {

void Image::reflect(ClassInfo& info)
{
    info.property("fillAmount", &Image::fillAmount, &Image::setFillAmount).field("filled", &Image::filled);
}

void Image::setFillAmount(float value) noexcept { fill_ = std::clamp(value, 0.0f, 1.0f); }

void Text::reflect(ClassInfo& info) { info.property("text", &Text::text, &Text::setText); }

// Filtered afresh on each call. Font scanning and drawing both go through here, so the glyphs
// baked are those of the text as displayed.
std::string Text::shown() const { return runtime().service<UiSystem>().filtered(text_); }

void Slider::reflect(ClassInfo& info)
{
    info.property("value", &Slider::value, &Slider::setValue)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("interactable", &Slider::interactable);
}

// std::clamp needs minValue to be no greater than maxValue. Changing a bound does not move value_;
// it is clamped at the next set.
void Slider::setValueWithoutNotify(float v) noexcept { value_ = std::clamp(v, minValue, maxValue); }

std::string Slider::valueText() const
{
    // A range inside 0..1 reads as a percentage (0.256 gives 26%), while a maximum of exactly 100
    // only adds the sign; 7 in 0..10 stays 7.
    const bool fraction = minValue >= 0.0f && maxValue <= 1.0f;
    const long shown = std::lround(fraction ? value_ * 100.0f : value_);
    return std::to_string(shown) + (fraction || maxValue == 100.0f ? "%" : "");
}

// The comparison comes after clamping: pushing a slider that stands at its maximum of 10 to 15
// changes nothing and runs no binding.
void Slider::setValue(float v)
{
    float before = value_;
    setValueWithoutNotify(v);
    if (value_ == before)
        return;
    // A copy, so a binding gets the value of this change even if an earlier one moves the slider
    // again.
    float now = value_;
    for (const auto& b : onValueChanged)
        runBinding(*this, b, &now);
}

void Button::reflect(ClassInfo& info) { info.field("interactable", &Button::interactable); }

bool Button::press()
{
    if (!canPress())
        return false;
    auto bindings = onClick; // a binding may change the list
    for (const auto& b : bindings)
        runBinding(*this, b, nullptr);
    return true;
}

Button& Button::call(Component& target, Name method)
{
    onClick.push_back(UiBinding{Ref<Component>(target), method, std::nullopt, {}, true});
    return *this;
}

Button& Button::callWith(Component& target, Name method, std::string arg)
{
    onClick.push_back(UiBinding{Ref<Component>(target), method, std::move(arg), {}, true});
    return *this;
}

Button& Button::show(GameObject& object, bool active)
{
    onClick.push_back(UiBinding{{}, Name(), std::nullopt, Ref<GameObject>(object), active});
    return *this;
}

// An empty method name means the binding switches an object on or off. Otherwise the method is
// looked up by name at each run: one taking text gets the binding's own text, one taking a float
// gets the control's value, and one without an argument fits any control. A button passes no
// float, so a float method bound to it ends in the last throw, inside guarded like the others.
void runBinding(Component& source, const UiBinding& b, const float* floatArg)
{
    Runtime& rt = source.runtime();
    rt.guarded(&source, "binding", [&] {
        if (!b.method.empty()) {
            Component& target = *b.target; // throws MissingObject when the target is gone
            const MethodInfo* m = target.info().find(b.method);
            if (!m)
                throw MissingObject("no method " + b.method.str() + " on " + target.info().name());
            if (b.textArg && m->argType == typeKey<std::string>())
                m->thunk(target, &*b.textArg);
            else if (floatArg && m->argType == typeKey<float>())
                m->thunk(target, floatArg);
            else if (!m->argType)
                m->thunk(target, nullptr);
            else
                throw MissingObject("method " + b.method.str() + " of " + target.info().name() +
                                    " takes an argument the control does not give");
        } else {
            b.activateTarget->setActive(b.activateValue);
        }
    });
}

} // namespace engine
