// Small helpers that build interface objects (panels, texts, buttons, sliders) the way scenes want them.
#pragma once

#include <initializer_list>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/runtime/Runtime.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Widgets.h"

namespace content::ui {

// A rectangle on the 1280x720 reference canvas: anchors (0..1 of the parent), pivot offset, size.
struct Place {
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 position{0.0f, 0.0f};
    glm::vec2 size{100.0f, 30.0f};
};

// Drawing order of panels that stop play (objective, mission text, pause, settings, win, lose): above the HUD
// and the on-screen controls, so they are seen whole and take the taps that land on them.
inline constexpr int kModalOrder = 100;
inline void modal(engine::GameObject& panel) { panel.getComponent<engine::UiRect>()->order = kModalOrder; }

// Lets the keys and the pad work the named panels under `root`: each with the child focused first and the
// child Escape and the pad's B press (empty: the first control; no way back).
struct KeysAndPad {
    const char* panel;
    const char* first;
    const char* back;
};
void keysAndPad(engine::GameObject& root, std::initializer_list<KeysAndPad> panels);

// Common places: centred box, whole parent, and corner boxes.
Place centered(glm::vec2 size, glm::vec2 offset = {0, 0});
Place stretch();
Place at(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size);

engine::GameObject& canvas(engine::Runtime& rt, std::string name);
engine::GameObject& panel(engine::Runtime& rt, std::string name, engine::GameObject& parent, Place place,
                          glm::vec4 color = {0.05f, 0.07f, 0.12f, 0.85f});
// The smallest text size on the reference canvas: 12 pixels on a phone held sideways (844x390).
inline constexpr float kLeastText = 23.0f;
// A text; sizes below kLeastText are raised to it.
engine::Text& text(engine::Runtime& rt, std::string name, engine::GameObject& parent, Place place, std::string value,
                   float size = 28.0f);
// A padlock drawn from shapes, so it reads the same in every language.
engine::GameObject& lockIcon(engine::Runtime& rt, std::string name, engine::GameObject& parent, Place place,
                             glm::vec4 color = {0.95f, 0.8f, 0.35f, 1.0f});
// A button with a label; bind what it does with Button::call / callWith / show.
engine::Button& button(engine::Runtime& rt, std::string name, engine::GameObject& parent, Place place,
                       std::string label, glm::vec4 color = {0.85f, 0.45f, 0.1f, 1.0f});
engine::Slider& slider(engine::Runtime& rt, std::string name, engine::GameObject& parent, Place place, float value);
engine::Image& bar(engine::Runtime& rt, std::string name, engine::GameObject& parent, Place place, glm::vec4 color,
                   float fill);

} // namespace content::ui
