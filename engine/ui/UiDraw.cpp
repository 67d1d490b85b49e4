// The interface as plain draw data for the renderer: each laid-out control as shapes, images and texts,
// and the immediate pass's record on top.
#include <algorithm>

#include "engine/input/Input.h"
#include "engine/render/RenderService.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/VirtualControls.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

UiDrawItem rect(glm::vec2 a, glm::vec2 b, glm::vec4 color, float rounding = 0.0f)
{
    UiDrawItem d;
    d.kind = UiDrawItem::Kind::Rect;
    d.min = a;
    d.max = b;
    d.color = color;
    d.rounding = rounding;
    return d;
}

UiDrawItem circle(glm::vec2 centre, float radius, glm::vec4 color, int segments)
{
    UiDrawItem d;
    d.kind = UiDrawItem::Kind::Circle;
    d.min = d.max = centre;
    d.radius = radius;
    d.color = color;
    d.segments = segments;
    return d;
}

// Emits one item, or none at a fill of zero. A filled radial image becomes a pie over the whole
// rectangle in plain colour, its texture left unused; the other fills are cut down to the filled
// part. An image that is not filled counts as 1.0, so its fill method has no effect.
void image(const Image& im, const ScreenRect& s, glm::vec4 color, const RenderService* render, UiDrawList& out)
{
    const glm::vec2 p0(s.x, s.y), p1(s.x + s.w, s.y + s.h);
    const float f = im.filled ? im.fillAmount() : 1.0f;
    if (f <= 0.0f)
        return;
    if (im.filled && im.fillMethod == Image::Fill::Radial) {
        UiDrawItem d;
        d.kind = UiDrawItem::Kind::Pie;
        d.min = p0;
        d.max = p1;
        d.color = color;
        d.fill = f;
        out.push_back(std::move(d));
        return;
    }
    glm::vec2 a = p0, b = p1, uv0(0, 0), uv1(1, 1);
    // The texture coordinates are cut by the same share as the rectangle, so the picture is
    // uncovered, not squeezed. Vertical grows from the bottom: at 0.25 and height 100 the top edge
    // moves down 75 pixels and uv0.y becomes 0.75. Otherwise it grows from the left edge.
    if (im.fillMethod == Image::Fill::Vertical) {
        a.y = p1.y - s.h * f;
        uv0.y = 1.0f - f;
    } else {
        b.x = p0.x + s.w * f;
        uv1.x = f;
    }
    // With no name, or when the renderer returns no texture, the item stays a plain rectangle in
    // the given colour.
    TextureRef tex = im.texture.empty() || !render ? nullptr : render->texture(im.texture);
    UiDrawItem d = rect(a, b, color);
    if (tex) {
        d.kind = UiDrawItem::Kind::Image;
        d.texture = std::move(tex);
        d.uv0 = uv0;
        d.uv1 = uv1;
    }
    out.push_back(std::move(d));
}

} // namespace

// Walks the laid-out items and appends what their enabled components look like: image or button
// plate first, then slider, stick, disc and text. The focus frame is appended after the loop,
// behind every control in the list.
void UiSystem::retained(UiDrawList& out)
{
    const RenderService* render = &runtime_->service<RenderService>();
    for (const Item& item : layout()) {
        GameObject& g = *item.object;
        const UiRect& r = *item.rect;
        const ScreenRect& s = item.screen;
        const glm::vec2 p0(s.x, s.y), p1(s.x + s.w, s.y + s.h), centre = s.center();
        auto im = g.getComponent<Image>();
        // An enabled Image takes the place of the button's own plate, and then the 0.55 dimming of
        // a button that cannot be used is not applied either.
        if (Image* i = im.tryGet(); i && i->enabled())
            image(*i, s, r.color, render, out);
        else if (auto b = g.getComponent<Button>(); b && b->enabled())
            out.push_back(rect(p0, p1, r.color * (b->interactable ? 1.0f : 0.55f), 6.0f * item.scale));
        if (auto sl = g.getComponent<Slider>(); sl && sl->enabled()) {
            const ScreenRect& box = s;
            // From here s is the track, hiding the outer s of the whole control; box keeps the
            // full rectangle for the value text.
            const ScreenRect s = sliderTrack(*sl, box);
            if (sl->showValue) {
                // The value sits between the end of the track and the control's right edge, with a
                // fifth of the height added above and below: a control 20 high at y 100 gives the
                // text 96 to 124.
                UiDrawItem d = rect({s.x + s.w, box.y - box.h * 0.2f}, {box.x + box.w, box.y + box.h * 1.2f}, {1, 1, 1, 1});
                d.kind = UiDrawItem::Kind::Text;
                d.text = sl->valueText();
                d.fontSize = std::max(12.0f, 20.0f * item.scale);
                d.align = UiDrawItem::Align::Right;
                out.push_back(std::move(d));
            }
            float range = sl->maxValue - sl->minValue;
            // Equal bounds would divide by zero, so the knob then rests at the left end. Value 30
            // between 20 and 60 gives 0.25.
            float t = range != 0.0f ? (sl->value() - sl->minValue) / range : 0.0f;
            float midY = s.y + s.h * 0.5f, th = std::max(2.0f, s.h * 0.35f);
            out.push_back(rect({s.x, midY - th * 0.5f}, {s.x + s.w, midY + th * 0.5f}, {0.1f, 0.1f, 0.12f, 0.8f}, th));
            out.push_back(rect({s.x, midY - th * 0.5f}, {s.x + s.w * t, midY + th * 0.5f}, r.color, th));
            out.push_back(circle({s.x + s.w * t, midY}, s.h * 0.5f, {0.95f, 0.95f, 0.95f, 1.0f}, 0));
        }
        if (auto j = g.getComponent<VirtualJoystick>(); j && j->enabled()) {
            float rad = std::min(s.w, s.h) * 0.5f;
            out.push_back(circle(centre, rad, {1, 1, 1, 0.18f}, 40));
            // The stick's y grows upwards and the screen's downwards, hence the minus below. A
            // full tilt up with radius 80 at scale 0.5 puts the knob 40 pixels above the centre.
            glm::vec2 v = j->value() * j->radius * item.scale;
            out.push_back(circle({centre.x + v.x, centre.y - v.y}, rad * 0.42f, {1, 1, 1, 0.55f}, 32));
        }
        if (auto vb = g.getComponent<VirtualButton>(); vb && vb->enabled() && !im)
            out.push_back(circle(centre, std::min(s.w, s.h) * 0.5f, {1, 1, 1, vb->pressed() ? 0.5f : 0.25f}, 32));
        if (auto tx = g.getComponent<Text>(); tx && tx->enabled()) {
            std::string shown = tx->shown();
            if (shown.empty())
                continue;
            UiDrawItem d = rect(p0, p1, r.color);
            d.kind = UiDrawItem::Kind::Text;
            d.text = std::move(shown);
            d.fontSize = tx->fontSize * item.scale;
            d.align = tx->align == Text::Align::Left    ? UiDrawItem::Align::Left
                      : tx->align == Text::Align::Right ? UiDrawItem::Align::Right
                                                        : UiDrawItem::Align::Center;
            out.push_back(std::move(d));
        }
    }
    // The focus over everything it sits in: a bright frame just outside the control, and a light wash on it.
    // Not under a finger: on a phone it would only mark the last button tapped.
    GameObject* f = runtime_->input().lastDevice() == InputDevice::Touch ? nullptr : focus_.focused();
    if (f) {
        for (const Item& item : items_) {
            if (item.object != f)
                continue;
            const ScreenRect& s = item.screen;
            // Frame and gap scale with the control but keep a least width, to stay visible at
            // small scales. At scale 1 a control from (10,10) to (110,40) gets the gap out to
            // (7,7) and (113,43), and the frame reaches (3,3) and (117,47).
            const float t = std::max(3.0f, 4.0f * item.scale), gap = std::max(2.0f, 3.0f * item.scale);
            const glm::vec2 a(s.x - gap, s.y - gap), b(s.x + s.w + gap, s.y + s.h + gap);
            // A taken slider's ring turns from gold to green.
            const glm::vec4 ring = focus_.grabbed() ? glm::vec4(0.3f, 1.0f, 0.45f, 1.0f) : glm::vec4(1.0f, 0.86f, 0.2f, 1.0f);
            out.push_back(rect({s.x, s.y}, {s.x + s.w, s.y + s.h}, {1.0f, 1.0f, 1.0f, 0.16f}, 6.0f * item.scale));
            out.push_back(rect(a - glm::vec2(t), {b.x + t, a.y}, ring));
            out.push_back(rect({a.x - t, b.y}, b + glm::vec2(t), ring));
            // The side strips stop at the inner edges of the top and bottom ones, which already
            // cover the corners.
            out.push_back(rect({a.x - t, a.y}, {a.x, b.y}, ring));
            out.push_back(rect({b.x, a.y}, {b.x + t, b.y}, ring));
            break;
        }
    }
}

// Commands become items in the order they were recorded. A texture command without a texture is
// dropped, and a box stays the plain rectangle it starts as.
void UiSystem::immediate(UiDrawList& out)
{
    for (const gui::Command& c : guiCommands_) {
        const glm::vec2 p0(c.rect.x, c.rect.y), p1(c.rect.x + c.rect.w, c.rect.y + c.rect.h);
        UiDrawItem d = rect(p0, p1, c.color);
        switch (c.kind) {
        case gui::Command::Kind::Texture:
            if (!c.texture)
                continue;
            d.kind = UiDrawItem::Kind::Image;
            d.texture = c.texture;
            break;
        case gui::Command::Kind::Box:
            break;
        case gui::Command::Kind::Label:
            d.kind = UiDrawItem::Kind::Text;
            d.text = c.text;
            d.fontSize = c.fontSize;
            d.align = UiDrawItem::Align::Top;
            break;
        }
        out.push_back(std::move(d));
    }
}

} // namespace engine
