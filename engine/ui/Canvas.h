// Lays the retained interface out on the screen and routes pointer presses, drags and touches to its controls.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/UiDrawList.h"
#include "engine/runtime/RuntimeService.h"
#include "engine/ui/Focus.h"
#include "engine/ui/ScreenRect.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace gui {
struct Command;
}

// Optional on a root object: the size its layout is designed for. Without one, 1280x720.
class Canvas : public Behaviour<Canvas> {
public:
    static constexpr std::string_view className = "Canvas";
    static void reflect(ClassInfo&) {}
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    // 0 scales with the screen width, 1 with its height, between them a blend.
    float matchWidthOrHeight = 0.5f;
    // Scales by the smaller of the two ratios instead, so the whole reference area is on every screen: a
    // layout made for 1280x720 keeps every control in sight on a 4:3 tablet and on a wide phone alike.
    bool fitInside = false;
};

class Slider;
// The part of a slider's box its track and knob use; the rest, on the right, shows its value.
ScreenRect sliderTrack(const Slider& slider, const ScreenRect& box);

class UiSystem : public RuntimeService, public InterfaceSource {
public:
    explicit UiSystem(Runtime& runtime);
    ~UiSystem() override;

    // The renderer owns the screen's size; without one the interface lays out for 1280x720.
    void setScreenSize(glm::ivec2 size);
    glm::ivec2 screenSize() const noexcept;

    // What every Text of this runtime draws its text through (the game's language); none: the text itself.
    using TextFilter = std::function<std::string(const std::string&)>;
    void setTextFilter(TextFilter filter) { textFilter_ = std::move(filter); }
    std::string filtered(const std::string& text) const { return textFilter_ ? textFilter_(text) : text; }

    struct Item {
        GameObject* object;
        UiRect* rect;
        ScreenRect screen;
        float scale; // pixels per reference unit
    };
    // Everything active in the hierarchy, in drawing order (parents before children, siblings by order).
    const std::vector<Item>& layout();
    // Where an element sits now; empty when it is not laid out (inactive).
    ScreenRect rectOf(const UiRect& rect);

    // Pointers: the mouse is pointer -1, fingers carry their own ids. Positions in window pixels.
    void pointerDown(int pointer, glm::vec2 position);
    void pointerMove(int pointer, glm::vec2 position);
    void pointerUp(int pointer, glm::vec2 position);
    // True when the position is over a control or an image (so the world should not take the press).
    bool overInterface(glm::vec2 position);
    // The topmost control (button, slider, stick, on-screen button) a press there would reach, or null.
    GameObject* controlAt(glm::vec2 position) { return hit(position, true); }
    // The same over a layout already made this frame.
    GameObject* controlAt(const std::vector<Item>& laidOut, glm::vec2 position) const
    {
        return hitIn(laidOut, position, true);
    }

    void frameEnd() override;
    void sceneUnloading() override { captures_.clear(); }
    // What the renderer draws (UiDraw.cpp).
    void retained(UiDrawList& out) override;
    void immediate(UiDrawList& out) override;

    void add(UiRect& r) { rects_.push_back(&r); }
    void remove(UiRect& r);

    // Keys and the pad over the panel on top (Focus.h).
    FocusRing& focus() noexcept { return focus_; }

    // What OnGUI drew this frame (see Gui.h).
    std::vector<gui::Command>& guiCommands() noexcept { return guiCommands_; }
    const std::vector<gui::Command>& guiCommands() const noexcept { return guiCommands_; }

private:
    TextFilter textFilter_;
    struct Capture {
        Ref<GameObject> object;
        glm::vec2 start;
    };
    GameObject* hit(glm::vec2 p, bool controlsOnly) { return hitIn(layout(), p, controlsOnly); }
    static GameObject* hitIn(const std::vector<Item>& items, glm::vec2 p, bool controlsOnly);
    void drag(const Capture& c, int pointer, glm::vec2 p, bool released);

    Runtime* runtime_;
    FocusRing focus_;
    std::vector<UiRect*> rects_;
    std::vector<Item> items_;
    std::map<int, Capture> captures_;
    std::vector<gui::Command> guiCommands_;
};

} // namespace engine
