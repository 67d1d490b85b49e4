// Interface object helpers.
#include "content/ui/UiBuilder.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Focus.h"

namespace content::ui {

using engine::GameObject;

// Turns a rectangle, a name and a colour into interface objects, from bare canvases to buttons,
// sliders and fill bars. The public builders go through one private helper that creates the
// object, places its rectangle and stores its colour; they then add the components that make it a
// panel, text or control. Nothing is bound here: callers get a reference back and attach behaviour
// themselves. Focus is set up last, because it looks up panels and their children by name.
Place centered(glm::vec2 size, glm::vec2 offset) { return Place{{0.5f, 0.5f}, {0.5f, 0.5f}, offset, size}; }
Place stretch() { return Place{{0, 0}, {1, 1}, {0, 0}, {0, 0}}; }
Place at(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) { return Place{anchor, anchor, offset, size}; }

namespace {
// A null parent makes a root object, as canvas() does. The colour is kept on the rectangle; an
// Image or Text has to be added by the caller.
GameObject& element(engine::Runtime& rt, std::string name, GameObject* parent, const Place& p, glm::vec4 color)
{
    GameObject& o = rt.createObject(std::move(name), parent);
    auto& r = o.addComponent<engine::UiRect>();
    r.place(p.anchorMin, p.anchorMax, p.position, p.size);
    r.color = color;
    return o;
}
} // namespace

GameObject& canvas(engine::Runtime& rt, std::string name)
{
    GameObject& o = element(rt, std::move(name), nullptr, stretch(), {0, 0, 0, 0});
    o.addComponent<engine::Canvas>().fitInside = true;
    return o;
}

GameObject& panel(engine::Runtime& rt, std::string name, GameObject& parent, Place place, glm::vec4 color)
{
    GameObject& o = element(rt, std::move(name), &parent, place, color);
    o.addComponent<engine::Image>();
    return o;
}

engine::Text& text(engine::Runtime& rt, std::string name, GameObject& parent, Place place, std::string value, float size)
{
    GameObject& o = element(rt, std::move(name), &parent, place, {1, 1, 1, 1});
    auto& t = o.addComponent<engine::Text>();
    t.setText(std::move(value));
    // A caller asking for 22 gets 23, while 26 stays 26.
    t.fontSize = std::max(size, kLeastText);
    return t;
}

GameObject& lockIcon(engine::Runtime& rt, std::string name, GameObject& parent, Place place, glm::vec4 color)
{
    // No image of its own: the icon takes no taps from the card or button it marks.
    GameObject& icon = element(rt, std::move(name), &parent, place, {0, 0, 0, 0});
    // Parts are placed by anchors alone, with no offset or size, so they scale with the icon: in a
    // 100 by 100 icon the body covers 10 to 90 across and 4 to 52 up.
    auto part = [&](const char* n, glm::vec2 aMin, glm::vec2 aMax) {
        element(rt, n, &icon, Place{aMin, aMax, {0, 0}, {0, 0}}, color).addComponent<engine::Image>().raycastTarget = false;
    };
    // The shackle's two legs and its top over the body, which has a dark keyhole.
    part("ShackleLeft", {0.22f, 0.45f}, {0.34f, 0.92f});
    // The legs start at 0.45, below the body's top at 0.52, and end at 0.92, inside the top bar,
    // so no gap shows at any size.
    part("ShackleRight", {0.66f, 0.45f}, {0.78f, 0.92f});
    part("ShackleTop", {0.22f, 0.84f}, {0.78f, 0.96f});
    part("Body", {0.1f, 0.04f}, {0.9f, 0.52f});
    // Keeps its own dark colour whatever colour the caller picks for the lock.
    GameObject& hole = element(rt, "Keyhole", &icon, Place{{0.44f, 0.14f}, {0.56f, 0.38f}, {0, 0}, {0, 0}},
                               {0.08f, 0.06f, 0.05f, 1.0f});
    hole.addComponent<engine::Image>().raycastTarget = false;
    return icon;
}

engine::Button& button(engine::Runtime& rt, std::string name, GameObject& parent, Place place, std::string label,
                       glm::vec4 color)
{
    GameObject& o = element(rt, name, &parent, place, color);
    o.addComponent<engine::Image>();
    auto& b = o.addComponent<engine::Button>();
    // The caption is a child named "Label" that fills the button, so it follows the button's size;
    // its text size stays 26 even on a low button.
    text(rt, "Label", o, stretch(), std::move(label), 26.0f);
    return b;
}

engine::Slider& slider(engine::Runtime& rt, std::string name, GameObject& parent, Place place, float value)
{
    GameObject& o = element(rt, std::move(name), &parent, place, {0.3f, 0.3f, 0.35f, 1.0f});
    o.addComponent<engine::Image>();
    auto& s = o.addComponent<engine::Slider>();
    // Setting the value this way runs no listener during building. A caller that changes the
    // limits sets the value again afterwards, as percent() does.
    s.setValueWithoutNotify(value);
    return s;
}

// Call it once the panels and their children exist. A panel that is not found is skipped without a
// message.
void keysAndPad(GameObject& root, std::initializer_list<KeysAndPad> panels)
{
    for (const KeysAndPad& k : panels) {
        GameObject* panel = root.findChild(k.panel);
        if (!panel)
            continue;
        auto& scope = panel->addComponent<engine::FocusScope>();
        // Tests for an empty string, so "" means not given; a null pointer here would be read
        // through.
        if (*k.first)
            scope.first = panel->findChild(k.first);
        if (*k.back)
            scope.back = panel->findChild(k.back);
    }
}

// Returns the fill, not the background. The background is the fill's parent, so moving or hiding
// the whole bar has to be done there.
engine::Image& bar(engine::Runtime& rt, std::string name, GameObject& parent, Place place, glm::vec4 color, float fill)
{
    // The background's name is built first, because `name` is moved away for the fill below.
    GameObject& back = element(rt, name + "Back", &parent, place, {0.1f, 0.1f, 0.1f, 0.8f});
    back.addComponent<engine::Image>();
    GameObject& o = element(rt, std::move(name), &back, stretch(), color);
    auto& img = o.addComponent<engine::Image>();
    img.filled = true;
    img.setFillAmount(fill);
    return img;
}

} // namespace content::ui
