// Reads the screen as a player reads it.
#include "app/autoplay/ScreenView.h"

#include <charconv>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderService.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/VirtualControls.h"
#include "engine/ui/Widgets.h"
#include "game/core/Tags.h"

namespace app::autoplay {

namespace {

// Walks the parent links up to the root and puts each name in front, so a "Restart" under "Panel"
// under "Canvas" gives "Canvas/Panel/Restart". ScreenView::button searches this text for its
// pathPart.
std::string pathOf(const engine::GameObject& g)
{
    std::string path = g.name();
    for (const engine::GameObject* p = g.parent(); p; p = p->parent())
        path = p->name() + "/" + path;
    return path;
}

// Reads the whole number at the start of the text and ignores what follows, so "12/20" gives 12.
// Empty text, a leading space or letter, or a value too big for an int gives nothing, and the
// counter then reads as not shown.
std::optional<int> number(const std::string& text)
{
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end == text.data())
        return std::nullopt;
    return v;
}

bool isControl(const engine::GameObject& g)
{
    return g.getComponent<engine::Button>() || g.getComponent<engine::Slider>() ||
           g.getComponent<engine::VirtualJoystick>() || g.getComponent<engine::VirtualButton>();
}

// The thing a player recognises in a visible piece: a figure tagged as an enemy or a pedestrian, or a
// structure (the tagged object, or the tagged parent of a part).
std::optional<std::pair<engine::GameObject*, TargetKind>> recognise(engine::GameObject* g)
{
    // Looks at the piece itself and at most three parents above it. The nearest match wins, and on
    // one object the order of the tests decides.
    for (int depth = 0; g && depth < 4; ++depth, g = g->parent()) {
        if (g->compareTag(game::tags::Enemy))
            return std::pair{g, TargetKind::Enemy};
        if (g->compareTag(game::tags::Pedestrians))
            return std::pair{g, TargetKind::Pedestrian};
        if (g->compareTag(game::tags::Destroyable))
            return std::pair{g, TargetKind::Structure};
        if (g->compareTag(game::tags::PoliceMan) || g->compareTag(game::tags::PoliceOfficer))
            return std::pair{g, TargetKind::Officer};
        if (g->name() == "HealthBox") // the white crate with the red cross
            return std::pair{g, TargetKind::HealthBox};
    }
    return std::nullopt;
}

} // namespace

// Gives the first match in layout order, or null; an empty pathPart accepts any path. The pointer
// leads into buttons, so it lasts only as long as this view and its list stay unchanged.
const SeenControl* ScreenView::button(std::string_view name, std::string_view pathPart) const
{
    for (const auto& b : buttons)
        if (b.name == name && (pathPart.empty() || b.path.find(pathPart) != std::string::npos))
            return &b;
    return nullptr;
}

// Builds a fresh view each time: one pass over the laid-out interface, then the camera, the hero
// and the visible meshes. What is not found keeps its default from ScreenView.
ScreenView look(engine::Runtime& rt)
{
    ScreenView view;
    view.scene = rt.scenes().activeName();

    auto& ui = rt.service<engine::UiSystem>();
    const auto& items = ui.layout();
    // A control counts as tappable when nothing drawn over its centre hides it (a lock, a panel, another control).
    auto onTop = [&](size_t index, glm::vec2 p) {
        // Tests only items later in the layout, from the last back to index + 1: with 5 items and
        // index 2 it looks at 4 and 3. An item with neither a control nor an image, such as plain
        // text, hides nothing.
        for (size_t j = items.size(); j-- > index + 1;)
            if (items[j].screen.contains(p) && (isControl(*items[j].object) || items[j].object->getComponent<engine::Image>()))
                return false;
        return true;
    };
    for (size_t i = 0; i < items.size(); ++i) {
        engine::GameObject& g = *items[i].object;
        const glm::vec2 centre = items[i].screen.center();
        if (auto b = g.getComponent<engine::Button>(); b && b->canPress() && onTop(i, centre))
            view.buttons.push_back({g.name(), pathOf(g), centre});
        if (auto stick = g.getComponent<engine::VirtualJoystick>(); stick && onTop(i, centre)) {
            view.stick = centre;
            // The radius is in the item's own units; the scale turns it into pixels, so 60 at
            // scale 1.5 becomes 90.
            view.stickReach = stick->radius * items[i].scale;
        }
        if (auto t = g.getComponent<engine::Text>()) {
            // The HUD is matched by exact object name, so renaming one of these objects in a scene
            // leaves its value empty here.
            const std::string& n = g.name();
            if (n == "robotsLeft")
                view.enemiesLeft = number(t->text());
            else if (n == "installmentsLeft")
                view.structuresLeft = number(t->text());
            else if (n == "padestriansLeft")
                view.pedestriansLeft = number(t->text());
        }
        if (auto img = g.getComponent<engine::Image>()) {
            const std::string& n = g.name();
            if (n == "HealthBar")
                view.health = img->fillAmount();
            else if (n == "StaminaBar")
                view.stamina = img->fillAmount();
            else if (n == "ExpBar")
                view.energy = img->fillAmount();
        }
    }

    auto& render = rt.service<engine::RenderService>();
    if (engine::Camera* camera = render.activeCamera()) {
        glm::vec3 f = camera->transform().forward();
        view.cameraEye = camera->transform().position();
        view.cameraLook = f;
        // Dropped only after cameraLook has taken the full direction, which keeps its tilt for
        // aiming.
        f.y = 0.0f;
        // A camera looking straight up or down has no level part, and normalizing it would divide
        // by zero; the default forward stays instead.
        if (glm::length(f) > 1e-4f)
            view.cameraForward = glm::normalize(f);
    }
    if (auto hero = rt.findWithTag(game::tags::Player).tryGet(); hero && hero->activeInHierarchy())
        view.hero = hero->transform().position();
    for (engine::MeshRenderer* r : render.visibleRenderers()) {
        auto found = recognise(&r->gameObject());
        if (!found)
            continue;
        auto [object, kind] = *found;
        // One figure can be drawn by several renderers; it is listed once, at the position of the
        // recognised object rather than of the mesh piece.
        bool known = false;
        for (const auto& t : view.targets)
            known = known || t.object.tryGet() == object;
        if (!known)
            view.targets.push_back({engine::Ref<engine::GameObject>(object), kind, object->transform().position()});
    }
    return view;
}

} // namespace app::autoplay
