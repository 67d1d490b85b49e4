// The input requests: keys from the key table, on-screen controls pressed where they are drawn, touches,
// the mouse and axes. Touches and presses take the pointer path the window's events take.
#include <algorithm>

#include "app/automation/Objects.h"
#include "app/automation/Ops.h"
#include "engine/input/Input.h"
#include "engine/input/KeyNames.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/VirtualControls.h"
#include "engine/ui/Widgets.h"

namespace app::automation {

using engine::GameObject;

namespace {

// Canvas size that request coordinates are given in. screenPoint both bounds-checks against it and
// divides by it, so the two must stay the same value; its error text spells the size out again.
constexpr glm::vec2 kReference{1280.0f, 720.0f};

// Asks what kind of object this is, not whether it can be pressed now, so hidden and disabled
// controls count too. controlNamed relies on that to tell "none by that name" from "found but
// hidden".
bool isControl(const GameObject& o)
{
    return o.getComponent<engine::Button>() || o.getComponent<engine::Slider>() ||
           o.getComponent<engine::VirtualButton>() || o.getComponent<engine::VirtualJoystick>();
}

// The first control component found, in the order below, decides the answer: an object with both a
// Button and a Slider is judged by its Button alone.
bool usable(const GameObject& o)
{
    if (!o.activeInHierarchy())
        return false;
    if (auto b = o.getComponent<engine::Button>())
        return b->canPress();
    // A slider needs both: its own interactable flag and an active, enabled component.
    if (auto s = o.getComponent<engine::Slider>())
        return s->interactable && s->isActiveAndEnabled();
    if (auto v = o.getComponent<engine::VirtualButton>())
        return v->isActiveAndEnabled();
    auto j = o.getComponent<engine::VirtualJoystick>();
    // The null test also covers an object with none of the four components. One can get here
    // through pressPoint, which takes any object, and it counts as not usable.
    return j && j->isActiveAndEnabled();
}

// The control a press, hold or release names: the one usable control of that name, or the one at that path/id.
GameObject& controlNamed(Context& c, const Request& req)
{
    const std::string& op = req.op();
    // A path names its object exactly, so the kind is checked here but not usability; pressPoint
    // refuses a hidden or disabled one later.
    if (req.oneOf({"name", "path"}) == 1) {
        GameObject& o = resolveOne(c.rt, op, req.text("path"));
        if (!isControl(o))
            throw Refused(op + ": " + quote(o.path()) + " is not an on-screen control");
        return o;
    }
    const std::string name = req.text("name");
    // The choice is made from `ready`; `all` is kept for the count in the error. With three
    // controls named "Fire" and one of them usable, that one is taken without complaint.
    std::vector<GameObject*> all, ready;
    for (const auto& o : c.rt.objects())
        if (o->name() == name && isControl(*o)) {
            all.push_back(o.get());
            if (usable(*o))
                ready.push_back(o.get());
        }
    if (ready.size() == 1)
        return *ready.front();
    // With two hidden matches the error ends in "(2 hidden or not interactable)"; with no match at
    // all the suffix is dropped.
    if (ready.empty())
        throw Refused(op + ": no active, usable control named " + quote(name) +
                      (all.empty() ? std::string() : " (" + std::to_string(all.size()) + " hidden or not interactable)"));
    throw Refused(op + ": " + std::to_string(ready.size()) + " active controls are named " + quote(name) + " (" +
                  pathList(ready) + "); give a \"path\" or an id");
}

// Without "frames" the result is -1, which HeldInputs takes as "until released" or "until set
// again". A given count starts at 1, so a request cannot pass zero or a negative number itself.
int64_t optFrames(const Request& req)
{
    return req.has("frames") ? req.whole("frames", 1, AutomationDriver::kMaxFrames) : -1;
}

// Reference-canvas pixels (1280x720, from the top-left) to the screen the interface is laid out on.
glm::vec2 screenPoint(Context& c, const Request& req)
{
    float x = req.single("x"), y = req.single("y");
    // The far edges are allowed: x = 1280 and y = 720 pass.
    if (x < 0.0f || x > kReference.x || y < 0.0f || y > kReference.y)
        throw Refused(req.op() + ": (" + std::to_string(x) + ", " + std::to_string(y) +
                      ") is off the 1280x720 reference canvas");
    glm::vec2 screen(c.rt.service<engine::UiSystem>().screenSize());
    // Each axis scales on its own. On a 1920x1080 screen both factors are 1.5, so (640, 360)
    // becomes (960, 540).
    return glm::vec2(x, y) * (screen / kReference);
}

// Returns the request's "action" if it is in `allowed`. A null `otherwise` makes the field
// required: the empty string then matches nothing and falls through to the errors. A default must
// itself be in `allowed`, or leaving the field out is reported as missing.
std::string action(const Request& req, std::initializer_list<const char*> allowed, const char* otherwise)
{
    std::string a = req.has("action") ? req.text("action") : std::string(otherwise ? otherwise : "");
    std::string names;
    size_t i = 0;
    for (const char* n : allowed) {
        if (a == n)
            return a;
        // Builds the list for the errors while searching; a match returns early and drops it.
        // Three entries read as "press", "down" or "up".
        names += std::string(i == 0 ? "" : i + 1 == allowed.size() ? " or " : ", ") + "\"" + n + "\"";
        ++i;
    }
    if (!req.has("action"))
        throw Refused(req.op() + ": \"action\" is missing (" + names + ")");
    throw Refused(req.op() + ": \"action\" must be one of " + names + ", not " + quote(a));
}

// Refuses a field that has no meaning for the chosen action, so the caller hears of it instead of
// having it silently ignored.
void only(const Request& req, bool allowed, const char* field, const std::string& when)
{
    if (req.has(field) && !allowed)
        throw Refused(req.op() + ": \"" + field + "\" does not go with " + when);
}

} // namespace

// Finds where to put a pointer so that it lands on this control: the centre of its laid-out
// rectangle, provided the hit test there gives back the same control. Throws Refused otherwise,
// before any input has been sent.
glm::vec2 pressPoint(Context& c, const std::string& op, GameObject& control)
{
    if (!usable(control))
        throw Refused(op + ": the control at " + quote(control.path()) + " is hidden or not interactable");
    engine::UiSystem& ui = c.rt.service<engine::UiSystem>();
    auto rect = control.getComponent<engine::UiRect>();
    engine::ScreenRect r = rect ? ui.rectOf(*rect) : engine::ScreenRect{};
    if (r.w <= 0 || r.h <= 0)
        throw Refused(op + ": " + quote(control.path()) + " is not laid out on the screen");
    glm::vec2 at = r.center();
    // The pointer is sent to a point, not to an object, so a control lying over the centre would
    // receive it instead. Comparing addresses makes sure the target itself is hit.
    GameObject* top = ui.controlAt(at);
    if (top == &control)
        return at;
    // From here on `top` serves the error text alone. The layout is walked from its end because
    // later items lie on top.
    const auto& items = ui.layout();
    if (!top) // a panel's image takes the tap: name the topmost one there
        for (auto it = items.rbegin(); it != items.rend() && !top; ++it)
            if (it->screen.contains(at) && it->object->getComponent<engine::Image>())
                top = it->object;
    throw Refused(op + ": " + quote(control.path()) + " is covered there by " +
                  (top ? quote(top->path()) : std::string("nothing it can take")));
}

// Keys go straight to the input state and not through HeldInputs, so no frame count applies here:
// "down" and "up" are separate requests.
void opKey(Context& c, const Request& req, Json&)
{
    const std::string key = req.text("key");
    if (!engine::isKeyName(key)) {
        std::string near;
        for (const std::string& n : engine::nearKeyNames(key))
            near += (near.empty() ? "" : ", ") + n;
        throw Refused("key: \"key\" must be a key name such as \"G\", \"5\" or \"Space\"; " + quote(key) +
                      " is not one" + (near.empty() ? std::string() : " (near: " + near + ")"));
    }
    const std::string a = action(req, {"press", "down", "up"}, "press");
    auto& input = c.rt.input();
    if (a == "press")
        input.press(key);
    else
        input.setKey(key, a == "down");
}

void opPress(Context& c, const Request& req, Json&)
{
    GameObject& control = controlNamed(c, req);
    // A held control already has a pointer on it, so a second press is refused rather than mixed
    // with the first.
    if (c.held.holding(control))
        throw Refused("press: " + quote(control.path()) + " is held; release it first");
    glm::vec2 at = pressPoint(c, "press", control);
    if (control.getComponent<engine::Button>()) {
        // A tap: down and up at once, the button answers on the up.
        auto& pointers = c.rt.service<engine::PointerRouter>();
        // Pointer 999 lies between the touch fingers (0 to 99) and the held pointers (from 1000),
        // so a tap cannot disturb either.
        pointers.fingerDown(HeldInputs::kFirstPointer - 1, at);
        pointers.fingerUp(HeldInputs::kFirstPointer - 1, at);
        return;
    }
    // Other controls are held for one frame, so that a frame runs with them down; afterFrame then
    // lets go.
    c.held.hold(control, at, 1);
}

void opHold(Context& c, const Request& req, Json&)
{
    GameObject& control = controlNamed(c, req);
    int64_t frames = optFrames(req);
    if (c.held.holding(control))
        throw Refused("hold: " + quote(control.path()) + " is already held");
    // pressPoint runs while the arguments are evaluated, so if it throws, nothing has been held.
    c.held.hold(control, pressPoint(c, "hold", control), frames);
}

void opRelease(Context& c, const Request& req, Json&)
{
    GameObject* control = nullptr;
    if (req.oneOf({"name", "path"}) == 1) {
        control = &resolveOne(c.rt, "release", req.text("path"));
    } else {
        // By name among what is held, so a control hidden since it was pressed can still be let go.
        const std::string name = req.text("name");
        // Objects of the same name that are not held are passed over, so a name is ambiguous here
        // only when two held controls share it.
        for (const auto& o : c.rt.objects())
            if (o->name() == name && c.held.holding(*o)) {
                if (control)
                    throw Refused("release: two held controls are named " + quote(name) + "; give a \"path\"");
                control = o.get();
            }
        if (!control)
            throw Refused("release: nothing named " + quote(name) + " is held");
    }
    // Needed for the path form, where resolveOne may give any object; the name form has already
    // checked this.
    if (!c.held.holding(*control))
        throw Refused("release: " + quote(control->path()) + " is not held");
    c.held.release(*control);
}

void opTouch(Context& c, const Request& req, Json&)
{
    const std::string a = action(req, {"down", "move", "up"}, nullptr);
    const int finger = req.has("finger") ? static_cast<int>(req.whole("finger", 0, HeldInputs::kMaxFinger)) : 0;
    // The position is required for all three actions, "up" included.
    glm::vec2 at = screenPoint(c, req);
    auto& pointers = c.rt.service<engine::PointerRouter>();
    // The router's own state is the reference, which keeps each finger in order: down, any number
    // of moves, then up.
    bool down = pointers.fingerIsDown(finger);
    if (a == "down" && down)
        throw Refused("touch: finger " + std::to_string(finger) + " is already down");
    if (a != "down" && !down)
        throw Refused("touch: finger " + std::to_string(finger) + " is not down");
    if (a == "down")
        pointers.fingerDown(finger, at);
    else if (a == "move")
        pointers.fingerMove(finger, at);
    else
        pointers.fingerUp(finger, at);
}

void opPointer(Context& c, const Request& req, Json&)
{
    const std::string a = action(req, {"move", "down", "up", "wheel"}, nullptr);
    const bool wheel = a == "wheel";
    // Each action has its own fields: a wheel turn takes "dx" and "dy", the others "x" and "y",
    // and "button" goes with "down" and "up" alone.
    only(req, !wheel, "x", "a wheel turn");
    only(req, !wheel, "y", "a wheel turn");
    only(req, wheel, "dx", "\"" + a + "\"");
    only(req, wheel, "dy", "\"" + a + "\"");
    only(req, a == "down" || a == "up", "button", "\"" + a + "\"");
    auto& pointers = c.rt.service<engine::PointerRouter>();
    if (wheel) {
        if (!req.has("dx") && !req.has("dy"))
            throw Refused("pointer: a wheel turn needs \"dy\" (notches, up positive) or \"dx\"");
        // One of the two is enough; the missing one counts as zero, so "dy" of 1 alone sends (0,
        // 1).
        float dx = req.has("dx") ? req.single("dx") : 0.0f, dy = req.has("dy") ? req.single("dy") : 0.0f;
        pointers.wheel({dx, dy});
        return;
    }
    glm::vec2 at = screenPoint(c, req);
    const int button = req.has("button") ? static_cast<int>(req.whole("button", 0, 2)) : 0;
    if (a == "move") {
        pointers.mouseMove(at);
        return;
    }
    const bool down = a == "down";
    // Compares the present state with the wanted one, so a second "down" or an "up" without a
    // "down" is refused before the router sees it.
    if (c.rt.input().getMouseButton(button) == down)
        throw Refused("pointer: button " + std::to_string(button) + " is already " + (down ? "down" : "up"));
    pointers.mouseButton(button, down, at);
}

// Takes two forms: "name" with a single number, or "stick" with an [x, y] pair. Both end in
// HeldInputs, which keeps the value for `frames` frames.
void opAxis(Context& c, const Request& req, Json&)
{
    const int64_t frames = optFrames(req);
    const Json& v = req.raw("value");
    if (req.oneOf({"name", "stick"}) == 0) {
        // Only those the game reads: walking (keys, pad and stick feed them too) and the pad's aim. Any other
        // name would be kept and read by nothing.
        static constexpr const char* kAxes[] = {"Horizontal", "Vertical", "AimHorizontal", "AimVertical"};
        const std::string name = req.text("name");
        if (std::find(std::begin(kAxes), std::end(kAxes), name) == std::end(kAxes)) {
            std::string names;
            for (const char* a : kAxes)
                names += (names.empty() ? "" : ", ") + std::string(a);
            std::string shown = name; // a NUL would end the error's text
            // The cast matters where char is signed: bytes of 0x80 and above would be negative
            // there, and non-ASCII letters would turn into question marks.
            std::replace_if(shown.begin(), shown.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }, '?');
            throw Refused("axis: " + quote(shown) + " is not an axis the game reads (axes: " + names + ")");
        }
        float value = req.single("value");
        if (value < -1.0f || value > 1.0f)
            throw Refused("axis: \"value\" must be from -1 to 1, not " + kindOf(v));
        c.held.setAxis(name, value, frames);
        return;
    }
    GameObject& o = resolveOne(c.rt, "axis", req.text("stick"));
    auto stick = o.getComponent<engine::VirtualJoystick>();
    if (!stick)
        throw Refused("axis: " + quote(o.path()) + " is not a stick");
    // A stick is set directly and not through a pointer, so it must be active but, unlike a
    // pressed control, may be covered.
    if (!stick->isActiveAndEnabled())
        throw Refused("axis: the stick at " + quote(o.path()) + " is hidden");
    // 2.0 is out of range on purpose: a value that is no array, has the wrong length or holds a
    // non-number leaves it in place, and the one range test below refuses them all. [0.5, "a"]
    // becomes {0.5, 2.0} and fails; [1, -1] passes.
    double xy[2] = {2.0, 2.0};
    for (size_t i = 0; v.is_array() && v.size() == 2 && i < 2; ++i)
        xy[i] = finiteNumber(v[i]).value_or(2.0);
    if (std::fabs(xy[0]) > 1.0 || std::fabs(xy[1]) > 1.0)
        throw Refused("axis: a stick's \"value\" is [x, y], each from -1 to 1 (up and right positive), not " + kindOf(v));
    c.held.setStick(*stick, {static_cast<float>(xy[0]), static_cast<float>(xy[1])}, frames);
}

} // namespace app::automation
