// Retained interface elements: images with fill, texts, sliders and buttons bound to operations.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/messages/Name.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Image : public Behaviour<Image> {
public:
    static constexpr std::string_view className = "Image";
    static void reflect(ClassInfo& info);

    enum class Fill { Horizontal, Vertical, Radial };
    float fillAmount() const noexcept { return fill_; }
    // Clamped to 0..1.
    void setFillAmount(float value) noexcept;
    void addFill(float delta) noexcept { setFillAmount(fill_ + delta); }
    Fill fillMethod = Fill::Horizontal;
    bool filled = false; // false: drawn whole, fill ignored
    std::string texture; // texture name; empty: plain colour
    // False: drawn only; presses pass through it to what lies below (overlays such as a screen flash).
    bool raycastTarget = true;

private:
    float fill_ = 1.0f;
};

class Text : public Behaviour<Text> {
public:
    static constexpr std::string_view className = "Text";
    static void reflect(ClassInfo& info);

    const std::string& text() const noexcept { return text_; }
    void setText(std::string value) { text_ = std::move(value); }
    // What is drawn: the text through the interface's filter (the game's language), or the text itself.
    std::string shown() const;
    float fontSize = 24.0f;
    enum class Align { Left, Center, Right } align = Align::Center;

private:
    std::string text_;
};

// One thing a control does when used: call a method by name on a component (with an optional
// fixed argument), or show/hide an object.
struct UiBinding {
    Ref<Component> target;
    Name method;
    std::optional<std::string> textArg;
    Ref<GameObject> activateTarget;
    bool activateValue = true;
};

class Slider : public Behaviour<Slider> {
public:
    static constexpr std::string_view className = "Slider";
    static void reflect(ClassInfo& info);

    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value() const noexcept { return value_; }
    // Clamped to the range; bound methods taking a float get the new value when it changes.
    void setValue(float v);
    // Sets without notifying (scene set-up).
    void setValueWithoutNotify(float v) noexcept;
    std::vector<UiBinding> onValueChanged;
    bool interactable = true;
    // The value written at the track's right end: a 0..1 range as a percentage, others as they are.
    bool showValue = true;
    std::string valueText() const;

private:
    float value_ = 0.0f;
};

class Button : public Behaviour<Button> {
public:
    static constexpr std::string_view className = "Button";
    static void reflect(ClassInfo& info);

    bool interactable = true;
    std::vector<UiBinding> onClick;
    // A tap: runs the bindings in order, each guarded on its own; nothing when inactive or not interactable.
    bool press();
    bool canPress() const noexcept { return interactable && isActiveAndEnabled(); }

    // Bindings as scenes write them.
    Button& call(Component& target, Name method);
    Button& callWith(Component& target, Name method, std::string arg);
    Button& show(GameObject& object, bool active = true);
};

// Runs one binding; used by buttons and sliders.
void runBinding(Component& source, const UiBinding& binding, const float* floatArg);

} // namespace engine
