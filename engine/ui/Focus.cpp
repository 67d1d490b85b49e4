// The focus ring: which panel owns the keys, which of its controls is focused, and moving and pressing it.
#include "engine/ui/Focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

constexpr float kStickOn = 0.5f;    // how far the stick leans before it counts as a step
constexpr double kRepeatAfter = 0.45; // seconds a lean is held before the focus steps on by itself
constexpr double kRepeatEvery = 0.12;

bool within(const GameObject* g, const GameObject* ancestor)
{
    for (; g; g = g->parent())
        if (g == ancestor)
            return true;
    return false;
}

bool focusable(GameObject& g)
{
    if (auto b = g.getComponent<Button>(); b && b->enabled() && b->canPress())
        return true;
    auto s = g.getComponent<Slider>();
    return s && s->enabled() && s->interactable && s->isActiveAndEnabled();
}

int zone(float v) { return v >= kStickOn ? 1 : v <= -kStickOn ? -1 : 0; }

template <class C>
auto entry(const std::vector<C>& controls, const GameObject* g)
{
    auto it = std::find_if(controls.begin(), controls.end(), [&](const C& c) { return c.object == g; });
    return it == controls.end() ? nullptr : &*it;
}

} // namespace

void FocusRing::update()
{
    const bool held = held_;
    held_ = false;
    const auto& items = ui_->layout();
    // The topmost panel with a control a tap could reach, and those controls in drawing order.
    GameObject* scope = nullptr;
    std::vector<Control> controls;
    for (size_t i = items.size(); i-- > 0 && !scope;) {
        GameObject* s = items[i].object;
        auto fs = s->getComponent<FocusScope>();
        if (!fs || !fs->enabled())
            continue;
        for (size_t j = i + 1; j < items.size(); ++j) {
            GameObject* g = items[j].object;
            if (within(g, s) && focusable(*g) && ui_->controlAt(items, items[j].screen.center()) == g)
                controls.push_back({g, items[j].screen});
        }
        if (!controls.empty())
            scope = s;
    }
    if (!scope) {
        scope_ = {};
        focus_ = {};
        grabbed_ = false;
        zoneX_ = zoneY_ = 0;
        return;
    }
    Input& in = runtime_->input();
    const uint32_t shown = scope->getComponent<FocusScope>()->shown();
    const bool fresh = scope != scope_.tryGet() || shown != scopeShown_;
    if (fresh) {
        scope_ = Ref<GameObject>(*scope);
        scopeShown_ = shown;
        grabbed_ = false;
        GameObject* first = scope->getComponent<FocusScope>()->first.tryGet();
        focus_ = Ref<GameObject>(first && entry(controls, first) ? *first : *controls.front().object);
        // A lean already held when the panel came up is no step in it.
        zoneX_ = zone(in.axis(Input::kHorizontal));
        zoneY_ = zone(in.axis(Input::kVertical));
    } else if (GameObject* f = focus_.tryGet(); !f || !entry(controls, f)) {
        // Its control went (hidden, covered): the nearest that is left.
        auto nearest = std::min_element(controls.begin(), controls.end(), [&](const Control& a, const Control& b) {
            auto d = [&](const Control& c) {
                glm::vec2 v = c.rect.center() - lastAt_;
                return v.x * v.x + v.y * v.y;
            };
            return d(a) < d(b);
        });
        focus_ = Ref<GameObject>(*nearest->object);
        grabbed_ = false;
    }
    lastAt_ = entry(controls, focus_.tryGet())->rect.center();
    const Dir d = direction();
    // The keys that brought the panel up, or that a script took, are not this panel's.
    if (fresh || held)
        return;
    GameObject& focused = *focus_;
    const bool pressKey = in.getKeyDown("Return") || in.getKeyDown("Space") || in.getKeyDown("PadA");
    const bool backKey = in.getKeyDown("Escape") || in.getKeyDown("PadB");
    // A slider taken with a press turns with left and right until a press, the way back or up and down let it go.
    if (auto s = focused.getComponent<Slider>(); s && grabbed_) {
        if (pressKey || backKey || d == Dir::Up || d == Dir::Down) {
            grabbed_ = false;
            if (d == Dir::Up || d == Dir::Down)
                move(d, controls);
        } else if (d != Dir::None) {
            const float step = (s->maxValue - s->minValue) / 20.0f;
            Slider* slider = s.get();
            runtime_->guarded(slider, "Slider", [&] { slider->setValue(slider->value() + (d == Dir::Right ? step : -step)); });
        }
        return;
    }
    if (backKey) {
        if (GameObject* back = scope->getComponent<FocusScope>()->back.tryGet(); back && back->activeInHierarchy())
            press(*back);
        return;
    }
    if (pressKey) {
        if (focused.getComponent<Slider>())
            grabbed_ = true;
        else
            press(focused);
        return;
    }
    if (d != Dir::None)
        move(d, controls);
}

void FocusRing::follow(GameObject& control)
{
    if (GameObject* s = scope_.tryGet(); s && within(&control, s) && focusable(control)) {
        focus_ = Ref<GameObject>(control);
        grabbed_ = false;
    }
}

FocusRing::Dir FocusRing::direction()
{
    Input& in = runtime_->input();
    if (in.getKeyDown("PadUp"))
        return Dir::Up;
    if (in.getKeyDown("PadDown"))
        return Dir::Down;
    if (in.getKeyDown("PadLeft"))
        return Dir::Left;
    if (in.getKeyDown("PadRight"))
        return Dir::Right;
    // The movement axes: the arrows and WASD hold them as the left stick does.
    const int x = zone(in.axis(Input::kHorizontal)), y = zone(in.axis(Input::kVertical));
    const double now = runtime_->time().unscaledTime();
    const bool stepped = (x != 0 && x != zoneX_) || (y != 0 && y != zoneY_);
    zoneX_ = x;
    zoneY_ = y;
    if (x == 0 && y == 0)
        return Dir::None;
    if (stepped) {
        heldSince_ = now;
        repeatAt_ = now + kRepeatAfter;
    } else if (now >= repeatAt_) {
        repeatAt_ = now + kRepeatEvery;
    } else {
        return Dir::None;
    }
    if (y != 0)
        return y > 0 ? Dir::Up : Dir::Down;
    return x > 0 ? Dir::Right : Dir::Left;
}

void FocusRing::move(Dir d, const std::vector<Control>& controls)
{
    // Screen pixels, y down.
    const glm::vec2 dir = d == Dir::Up ? glm::vec2(0, -1) : d == Dir::Down ? glm::vec2(0, 1) : d == Dir::Left ? glm::vec2(-1, 0) : glm::vec2(1, 0);
    GameObject* from = focus_.tryGet();
    const ScreenRect here = entry(controls, from)->rect;
    GameObject* best = nullptr;
    GameObject* wrap = nullptr;
    float bestCost = std::numeric_limits<float>::max(), wrapCost = bestCost;
    for (const Control& c : controls) {
        GameObject* g = c.object;
        if (g == from)
            continue;
        const ScreenRect& r = c.rect;
        const glm::vec2 delta = r.center() - here.center();
        const float along = delta.x * dir.x + delta.y * dir.y;
        // How far it sits off the line past where the two boxes stop overlapping across it; the boxes of the
        // same row (or column) come before all others, so a row stays a row.
        const float across = std::fabs(delta.x * dir.y - delta.y * dir.x);
        const float halfSpan = dir.x != 0.0f ? (here.h + r.h) * 0.5f : (here.w + r.w) * 0.5f;
        const float off = std::max(0.0f, across - halfSpan);
        const float outOfLine = off > 0.0f ? 100000.0f : 0.0f;
        if (along > 1.0f) {
            const float cost = outOfLine + along + off * 3.0f;
            if (cost < bestCost) {
                bestCost = cost;
                best = g;
            }
        } else {
            // Past the last one the focus comes round to the far end, as a list does.
            const float cost = outOfLine + along + off * 3.0f;
            if (cost < wrapCost) {
                wrapCost = cost;
                wrap = g;
            }
        }
    }
    if (GameObject* to = best ? best : wrap)
        focus_ = Ref<GameObject>(*to);
}

void FocusRing::press(GameObject& control)
{
    auto b = control.getComponent<Button>();
    if (!b)
        return;
    std::string path = control.path();
    if (b->press()) {
        lastPressed_ = std::move(path);
        ++presses_;
    }
}

} // namespace engine
