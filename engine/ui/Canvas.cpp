// Interface layout from anchors, pointer routing to buttons, sliders and on-screen controls, and the OnGUI record.
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <glm/geometric.hpp>

#include "engine/render/RenderService.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Gui.h"
#include "engine/ui/VirtualControls.h"
#include "engine/ui/Widgets.h"

namespace engine {

// --- UiRect registration -----------------------------------------------------------------------

UiRect::~UiRect()
{
    // The flag is false once the rect was disabled or its UiSystem was destroyed, so a rect that
    // outlives the system never reaches for it here.
    if (registered_)
        runtime().service<UiSystem>().remove(*this);
}
void UiRect::OnEnable()
{
    // add() does not look for duplicates, so this flag is what keeps a rect from being listed
    // twice.
    if (!registered_) {
        registered_ = true;
        runtime().service<UiSystem>().add(*this);
    }
}
void UiRect::OnDisable()
{
    if (registered_) {
        registered_ = false;
        runtime().service<UiSystem>().remove(*this);
    }
}

// --- immediate-mode record ---------------------------------------------------------------------

namespace gui {
const std::vector<Command>& commands(Runtime& runtime) { return runtime.service<UiSystem>().guiCommands(); }
void drawTexture(Runtime& runtime, const ScreenRect& rect, TextureRef texture, glm::vec4 tint)
{
    runtime.service<UiSystem>().guiCommands().push_back(
        {Command::Kind::Texture, rect, std::move(texture), tint, {}, 0.0f});
}
void drawBox(Runtime& runtime, const ScreenRect& rect, glm::vec4 color)
{
    runtime.service<UiSystem>().guiCommands().push_back({Command::Kind::Box, rect, nullptr, color, {}, 0.0f});
}
void label(Runtime& runtime, const ScreenRect& rect, std::string text, float fontSize, glm::vec4 color)
{
    runtime.service<UiSystem>().guiCommands().push_back(
        {Command::Kind::Label, rect, nullptr, color, std::move(text), fontSize});
}
} // namespace gui

// --- virtual controls --------------------------------------------------------------------------

void VirtualJoystick::setValue(glm::vec2 v)
{
    // Only vectors longer than 1 are shortened: (3, 4) becomes (0.6, 0.8), while a half lean keeps
    // its strength. The test also keeps the zero vector away from normalize, which would divide by
    // its length.
    if (glm::length(v) > 1.0f)
        v = glm::normalize(v);
    value_ = v;
    Input& in = runtime().input();
    in.setAxis(horizontalAxis, v.x, "stick");
    in.setAxis(verticalAxis, v.y, "stick");
}

void VirtualButton::hold(int pointer, bool down)
{
    // Each pointer counts once. Repeating a state returns early, so the calls drag() makes on
    // every move reach Input only when a pointer arrives or leaves, and each pointer is reported
    // under its own source, such as "touch:2".
    auto it = std::find(pointers_.begin(), pointers_.end(), pointer);
    if (down && it == pointers_.end())
        pointers_.push_back(pointer);
    else if (!down && it != pointers_.end())
        pointers_.erase(it);
    else
        return;
    runtime().input().setButton(buttonName, down, "touch:" + std::to_string(pointer));
}

void VirtualButton::OnDisable()
{
    // A copy, because hold() erases from pointers_ while this loop runs.
    auto held = pointers_;
    for (int p : held)
        hold(p, false);
}

ScreenRect sliderTrack(const Slider& slider, const ScreenRect& box)
{
    if (!slider.showValue)
        return box;
    // With a value shown, a box 400 pixels wide leaves a 300 pixel track. drag() measures against
    // this same track.
    return {box.x, box.y, box.w * 0.75f, box.h};
}

// --- layout ------------------------------------------------------------------------------------

UiSystem::UiSystem(Runtime& runtime) : runtime_(&runtime), focus_(runtime, *this) { runtime.service<RenderService>().setInterface(this); }

void UiSystem::setScreenSize(glm::ivec2 size) { runtime_->service<RenderService>().setScreenSize(size); }

glm::ivec2 UiSystem::screenSize() const noexcept { return runtime_->service<RenderService>().screenSize(); }
UiSystem::~UiSystem()
{
    // Rects still listed may be destroyed after this system; clearing their flag stops them from
    // calling remove() on it.
    for (UiRect* r : rects_)
        r->registered_ = false;
}

void UiSystem::remove(UiRect& r)
{
    // The last entry fills the gap, which is quick but shuffles rects_. Nothing may read drawing
    // order from that list; layout() sorts the roots itself.
    auto it = std::find(rects_.begin(), rects_.end(), &r);
    if (it != rects_.end()) {
        *it = rects_.back();
        rects_.pop_back();
    }
}

void UiSystem::frameEnd()
{
    focus_.update();
    guiCommands_.clear();
    const glm::ivec2 screen = screenSize();
    // Drawn first, so the game's own OnGUI stays on top; a strip across the top of the screen.
    if (const Runtime::Notice* n = runtime_->shownNotice()) {
        // On a 720 pixel high screen a line is 23.04 pixels and the strip about 83. The label is
        // inset by 0.3 of a line above and below, which leaves exactly three lines.
        const float line = std::max(14.0f, static_cast<float>(screen.y) * 0.032f);
        ScreenRect strip{0.0f, 0.0f, static_cast<float>(screen.x), line * 3.6f}; // room for three lines
        gui::drawBox(*runtime_, strip, glm::vec4(0.55f, 0.08f, 0.05f, 0.85f));
        gui::label(*runtime_, {line, line * 0.3f, strip.w - line * 2.0f, strip.h - line * 0.6f}, n->text, line);
    }
}

const std::vector<UiSystem::Item>& UiSystem::layout()
{
    // The same vector is refilled on every call, so a reference from an earlier layout() shows the
    // new contents, and pointers or iterators into it may no longer be valid.
    items_.clear();
    if (rects_.empty())
        return items_;
    // Only the trees that hold interface elements are walked, so a city of thousands costs nothing here.
    std::vector<GameObject*> roots;
    for (UiRect* r : rects_) {
        GameObject* g = &r->gameObject();
        while (g->parent())
            g = g->parent();
        // Many rects share one root; walking it twice would list all its elements twice.
        if (std::find(roots.begin(), roots.end(), g) == roots.end())
            roots.push_back(g);
    }
    // Slot indices give the roots a fixed order that does not depend on when their rects were
    // enabled. Roots with higher indices come later, so they are drawn over the others.
    auto creation = [&](GameObject* a, GameObject* b) { return a->slot().index < b->slot().index; };
    std::stable_sort(roots.begin(), roots.end(), creation);

    struct Box { // canvas units, y up
        glm::vec2 min, max;
    };
    auto walk = [&](auto&& self, GameObject* g, Box parent, float scale, float screenH) -> void {
        if (!g->activeInHierarchy())
            return;
        // Returning before the children are visited drops the whole subtree from the items, so it
        // can't be hit by a pointer either.
        if (auto group = g->getComponent<UiGroup>(); group && group->enabled() && !group->visible)
            return;
        // An object without an enabled UiRect hands its parent's box on unchanged, so plain
        // grouping objects do not disturb the layout.
        Box box = parent;
        auto rect = g->getComponent<UiRect>();
        if (UiRect* r = rect.tryGet(); r && r->enabled()) {
            // Example: in a 1280x720 parent, with anchors and pivot at 0.5, sizeDelta (200, 50)
            // and anchoredPosition (0, 100), the pivot lands at (640, 460) and the box runs from
            // (540, 435) to (740, 485). With anchors 0 and 1 the size is the parent's plus
            // sizeDelta.
            glm::vec2 size = parent.max - parent.min;
            glm::vec2 aMin = parent.min + size * r->anchorMin, aMax = parent.min + size * r->anchorMax;
            glm::vec2 own = (aMax - aMin) + r->sizeDelta;
            glm::vec2 pivotAt = aMin + (aMax - aMin) * r->pivot + r->anchoredPosition;
            box.min = pivotAt - own * r->pivot;
            box.max = box.min + own;
            // Screen y grows downwards, so the box's upper edge becomes its y: 720 - 485 = 235 at
            // scale 1.
            ScreenRect s{box.min.x * scale, screenH - box.max.y * scale, own.x * scale, own.y * scale};
            items_.push_back({g, r, s, scale});
        }
        std::vector<GameObject*> kids = g->children();
        // The sort is stable, so siblings of equal order keep their place in the hierarchy; a
        // child without a UiRect counts as order 0.
        std::stable_sort(kids.begin(), kids.end(), [](GameObject* a, GameObject* b) {
            auto ra = a->getComponent<UiRect>(), rb = b->getComponent<UiRect>();
            return (ra ? ra->order : 0) < (rb ? rb->order : 0);
        });
        for (GameObject* k : kids)
            self(self, k, box, scale, screenH);
    };
    glm::vec2 screen(screenSize());
    for (GameObject* root : roots) {
        glm::vec2 ref(1280.0f, 720.0f);
        float match = 0.5f;
        bool fit = false;
        if (auto c = root->getComponent<Canvas>()) {
            // At least 1 per side, since both ratios below divide by it.
            ref = glm::max(c->referenceResolution, glm::vec2(1.0f));
            match = std::clamp(c->matchWidthOrHeight, 0.0f, 1.0f);
            fit = c->fitInside;
        }
        // Blend the width and height ratios in log space so that 0.5 treats both sides alike.
        float scale = fit ? std::min(screen.x / ref.x, screen.y / ref.y)
                          : std::exp2(std::log2(screen.x / ref.x) * (1.0f - match) + std::log2(screen.y / ref.y) * match);
        // The canvas covers the whole screen in reference units. A 2560x720 screen has ratios 2
        // and 1 to the default size, so a match of 0.5 gives scale 1.414 and a canvas of about
        // 1810x509.
        Box canvas{{0.0f, 0.0f}, screen / scale};
        walk(walk, root, canvas, scale, screen.y);
    }
    return items_;
}

ScreenRect UiSystem::rectOf(const UiRect& rect)
{
    for (const auto& i : layout())
        if (i.rect == &rect)
            return i.screen;
    return {};
}

// --- pointers ----------------------------------------------------------------------------------

GameObject* UiSystem::hitIn(const std::vector<Item>& items, glm::vec2 p, bool controlsOnly)
{
    // Backwards through drawing order, so the element drawn last is tried first. One with neither
    // a control nor an image lets the search go on beneath it.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->screen.contains(p))
            continue;
        GameObject* g = it->object;
        bool control = g->getComponent<Button>() || g->getComponent<Slider>() || g->getComponent<VirtualJoystick>() ||
                       g->getComponent<VirtualButton>();
        auto image = g->getComponent<Image>();
        if (control || (!controlsOnly && image && image->raycastTarget))
            return g;
        // An image covers what lies under it: a panel takes the taps that land on it.
        if (g->getComponent<Image>())
            return nullptr;
    }
    return nullptr;
}

bool UiSystem::overInterface(glm::vec2 p) { return hit(p, false) != nullptr; }

void UiSystem::drag(const Capture& c, int pointer, glm::vec2 p, bool released)
{
    // The captured object may have been destroyed or hidden since the press.
    GameObject* g = c.object.tryGet();
    if (!g || !g->activeInHierarchy())
        return;
    ScreenRect r = rectOf(*g->getComponent<UiRect>());
    if (auto s = g->getComponent<Slider>(); s && s->interactable && s->isActiveAndEnabled() && r.w > 0) {
        r = sliderTrack(*s, r);
        // Clamped, so a pointer dragged past either end holds the slider at its minimum or
        // maximum.
        float t = std::clamp((p.x - r.x) / r.w, 0.0f, 1.0f);
        Slider* slider = s.get();
        runtime_->guarded(slider, "Slider", [&] { slider->setValue(slider->minValue + t * (slider->maxValue - slider->minValue)); });
    }
    if (auto j = g->getComponent<VirtualJoystick>(); j && j->isActiveAndEnabled()) {
        auto items = layout();
        float scale = 1.0f;
        for (const auto& i : items)
            if (i.object == g)
                scale = i.scale;
        // The radius is in reference units: 80 at scale 1.5 is 120 pixels, so a pointer 60 pixels
        // right of the centre gives 0.5. setValue() limits the length, and y is flipped because
        // screen y points down.
        glm::vec2 d = (p - r.center()) / std::max(1.0f, j->radius * scale);
        j->setValue(released ? glm::vec2(0.0f) : glm::vec2(d.x, -d.y));
    }
    // No bounds are checked, so the button stays held while its finger slides off, until the
    // release.
    if (auto b = g->getComponent<VirtualButton>(); b && b->isActiveAndEnabled())
        b->hold(pointer, !released);
}

void UiSystem::pointerDown(int pointer, glm::vec2 p)
{
    runtime_->input().note(InputEvent::Kind::PointerDown, {}, {}, false, 0.0f, pointer, p);
    Input::Quiet quiet(runtime_->input());
    if (pointer == -1) {
        runtime_->input().setMousePosition(p);
        runtime_->input().setMouseButton(0, true);
    }
    GameObject* g = hit(p, true);
    if (!g)
        return;
    // From here on this pointer's moves and release go to this object, wherever the pointer is.
    captures_[pointer] = Capture{Ref<GameObject>(g), p};
    focus_.follow(*g);
    drag(captures_[pointer], pointer, p, false);
}

void UiSystem::pointerMove(int pointer, glm::vec2 p)
{
    runtime_->input().note(InputEvent::Kind::PointerMove, {}, {}, false, 0.0f, pointer, p);
    Input::Quiet quiet(runtime_->input());
    if (pointer == -1)
        runtime_->input().setMousePosition(p);
    auto it = captures_.find(pointer);
    if (it != captures_.end())
        drag(it->second, pointer, p, false);
}

void UiSystem::pointerUp(int pointer, glm::vec2 p)
{
    runtime_->input().note(InputEvent::Kind::PointerUp, {}, {}, false, 0.0f, pointer, p);
    Input::Quiet quiet(runtime_->input());
    if (pointer == -1) {
        runtime_->input().setMousePosition(p);
        runtime_->input().setMouseButton(0, false);
    }
    auto it = captures_.find(pointer);
    if (it == captures_.end())
        return;
    // Copied and erased before any control reacts, so the capture is gone even if a handler
    // changes captures_, as sceneUnloading() does.
    Capture c = it->second;
    captures_.erase(it);
    drag(c, pointer, p, true);
    GameObject* g = c.object.tryGet();
    // Checked again because drag() may have run a slider's handlers.
    if (!g || !g->activeInHierarchy())
        return;
    // A tap counts when it lets go over the button it started on.
    if (auto b = g->getComponent<Button>(); b && rectOf(*g->getComponent<UiRect>()).contains(p))
        b->press();
}

} // namespace engine
