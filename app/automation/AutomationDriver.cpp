// The automation requests: parse, check every field first, then act and describe the result.
#include "app/automation/AutomationDriver.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "app/automation/Objects.h"
#include "app/automation/Ops.h"
#include "app/automation/Request.h"
#include "app/automation/ScreenshotHook.h"
#include "app/automation/StaticFields.h"
#include "engine/messages/Messages.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshService.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Runtime.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/combat/DamagePackage.h"
#include "game/core/FlagRegistry.h"
#include "game/core/StaticClass.h"
#include "game/core/Controls.h"
#include "game/core/StoredKeys.h"

namespace app {

namespace {

using namespace automation;
using engine::GameObject;

// --- objects ---------------------------------------------------------------------------------

// The one object of that name, hidden ones included.
// With `all`, every object of that name.
std::vector<GameObject*> byName(engine::Runtime& rt, const std::string& op, const std::string& name, bool all)
{
    std::vector<GameObject*> found;
    for (const auto& o : rt.objects())
        if (o->name() == name)
            found.push_back(o.get());
    if (found.empty())
        throw Refused(op + ": no object named " + quote(name));
    // Several matches are refused with their paths listed, so that the caller can repeat the
    // request for one of them.
    if (found.size() > 1 && !all)
        throw Refused(op + ": " + std::to_string(found.size()) + " objects are named " + quote(name) + " (" +
                      pathList(found) + "); give a \"path\", an id or \"all\": true");
    return found;
}

// A control of type W found by object name among those a player could use now, or at a path.
template <class W, class Usable>
W& control(engine::Runtime& rt, const Request& req, const char* nameKey, const char* what, Usable usable)
{
    // A path decides the object by itself. A name given beside it is only a cross-check, and a
    // mismatch is refused rather than one of the two being ignored.
    if (req.has("path")) {
        GameObject& o = resolveOne(rt, req.op(), req.text("path"));
        if (req.has(nameKey) && req.text(nameKey) != o.name())
            throw Refused(req.op() + ": the object at " + quote(o.path()) + " is not named " +
                          quote(req.text(nameKey)));
        auto w = o.getComponent<W>();
        if (!w)
            throw Refused(req.op() + ": " + quote(o.path()) + " is not a " + what);
        if (!usable(*w))
            throw Refused(req.op() + ": the " + what + " at " + quote(o.path()) + " is hidden or not interactable");
        return *w;
    }
    const std::string name = req.text(nameKey);
    std::vector<W*> usableOnes;
    // Counts the controls of that name whether usable or not, so the refusal can tell a hidden
    // control from a missing one: two hidden buttons give "(2 hidden or not interactable)".
    size_t all = 0;
    for (const auto& o : rt.objects()) {
        if (o->name() != name)
            continue;
        for (W* w : o->getComponents<W>()) {
            ++all;
            if (usable(*w))
                usableOnes.push_back(w);
        }
    }
    // Exactly one usable control is enough, even when hidden ones share its name.
    if (usableOnes.size() == 1)
        return *usableOnes.front();
    if (usableOnes.empty())
        throw Refused(req.op() + ": no active, interactable " + what + " named " + quote(name) +
                      (all ? " (" + std::to_string(all) + " hidden or not interactable)" : std::string()));
    std::vector<GameObject*> objects;
    for (W* w : usableOnes)
        objects.push_back(&w->gameObject());
    throw Refused(req.op() + ": " + std::to_string(usableOnes.size()) + " active " + what + "s are named " +
                  quote(name) + " (" + pathList(objects) + "); give a \"path\" or an id");
}

// Returns the first live component of that class, so a second one of the same class on the object
// cannot be reached by name. The names gathered on the way are complete by the time the refusal
// needs them.
engine::Component& componentOf(GameObject& o, const std::string& op, const std::string& className)
{
    std::string names;
    for (const auto& c : o.components()) {
        // A destroyed component can still stand in the object's list; it is neither matched nor
        // named in the refusal.
        if (c->destroyed())
            continue;
        if (c->info().name() == className)
            return *c;
        names += (names.empty() ? "" : ", ") + c->info().name();
    }
    throw Refused(op + ": " + quote(o.path()) + " has no " + quote(className) + " component (it has: " +
                  (names.empty() ? std::string("none") : names) + ")");
}

// Looks only among the fields the class declares as inspectable, and lists those when the name is
// not one of them. The reference is to the class's own description, not to a value in this
// component.
const engine::FieldInfo& fieldOf(const engine::Component& c, const std::string& op, const std::string& name)
{
    if (const engine::FieldInfo* f = c.info().field(name))
        return *f;
    std::string names;
    for (const auto& f : c.info().fields())
        names += (names.empty() ? "" : ", ") + f.name;
    throw Refused(op + ": " + c.info().name() + " declares no inspectable field " + quote(name) +
                  " (fields: " + (names.empty() ? std::string("none") : names) + ")");
}

Json vec3(glm::vec3 v) { return Json::array({v.x, v.y, v.z}); }

// A link is told as a path, the form linkFrom takes back; an empty link becomes null.
Json linkJson(const engine::ObjectLink& l) { return l.object ? Json(l.object->path()) : Json(nullptr); }

// Turns a field's value into JSON by its held type. Vectors become [x, y, z], links become paths,
// and a double that is not finite becomes null because JSON has no number for it. Types without a
// branch of their own fall to the last one, where the JSON library converts them.
Json toJson(const engine::FieldValue& value)
{
    return std::visit(
        [](const auto& v) -> Json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<T, glm::vec3>)
                return vec3(v);
            else if constexpr (std::is_same_v<T, engine::ObjectLink>)
                return linkJson(v);
            else if constexpr (std::is_same_v<T, std::vector<engine::ObjectLink>>) {
                Json out = Json::array();
                for (const auto& l : v)
                    out.push_back(linkJson(l));
                return out;
            } else if constexpr (std::is_same_v<T, double>)
                return std::isfinite(v) ? Json(v) : Json(nullptr);
            else
                return v;
        },
        value);
}

// Null gives an empty link, which is how a reference is cleared. A text goes through resolveOne,
// so a link follows the same path and id rules as the object a request acts on.
engine::ObjectLink linkFrom(engine::Runtime& rt, const std::string& op, const Json& v)
{
    if (v.is_null())
        return {};
    if (!v.is_string())
        throw Refused(op + ": an object reference is written as a path or null (an id is a path), not " + kindOf(v));
    return {&resolveOne(rt, op, v.get<std::string>())};
}

// The JSON value as the field's codec expects it; the codec still has the last word.
engine::FieldValue fromJson(engine::Runtime& rt, const std::string& op, const engine::FieldInfo& field, const Json& v)
{
    // The declared type is looked at first, for those types that need a shape or range of their
    // own. What is left is converted by the kind of the JSON value further down.
    const std::string& type = field.type;
    if (type == "object" || type == "component")
        return linkFrom(rt, op, v);
    if (type == "object list") {
        if (!v.is_array())
            throw Refused(op + ": " + field.name + " is written as a list of paths, not " + kindOf(v));
        // The list is built whole before anything is written, so one bad element refuses the
        // request and leaves the field as it was.
        std::vector<engine::ObjectLink> links;
        for (const auto& e : v)
            links.push_back(linkFrom(rt, op, e));
        return links;
    }
    if (type == "vector3") {
        if (!v.is_array() || v.size() != 3)
            throw Refused(op + ": " + field.name + " is written as [x, y, z], not " + kindOf(v));
        glm::vec3 out;
        for (int i = 0; i < 3; ++i) {
            auto d = finiteNumber(v[static_cast<size_t>(i)]);
            if (!d)
                throw Refused(op + ": " + field.name + " needs three finite numbers");
            out[i] = static_cast<float>(*d);
        }
        return out;
    }
    if (type == "text list") {
        if (!v.is_array())
            throw Refused(op + ": " + field.name + " is written as a list of texts, not " + kindOf(v));
        std::vector<std::string> out;
        for (const auto& e : v) {
            if (!e.is_string())
                throw Refused(op + ": " + field.name + " is written as a list of texts");
            out.push_back(e.get<std::string>());
        }
        return out;
    }
    // Numbers are narrowed here, where out-of-range values can still be refused by name.
    if (type == "int" && v.is_number()) {
        auto n = wholeNumber(v);
        if (!n)
            throw Refused(op + ": " + field.name + " takes a whole number, not " + kindOf(v));
        return *n;
    }
    if (type == "float" && v.is_number()) {
        auto d = finiteNumber(v);
        // The limit is checked while the value is still a double: 1e39 is finite there but lies
        // above the largest float, about 3.4e38.
        if (!d || std::fabs(*d) > std::numeric_limits<float>::max())
            throw Refused(op + ": " + field.name + " takes a number within float range, not " + kindOf(v));
        return *d;
    }
    // From here the JSON value's own kind decides, not the field's type. A text sent to an "int"
    // field gets this far and goes on as a text, for field.set to answer.
    if (v.is_boolean())
        return v.get<bool>();
    if (v.is_string())
        return v.get<std::string>();
    // Object and component fields have already taken null as an empty link above; for other types
    // it goes on as "no value".
    if (v.is_null())
        return std::monostate{};
    if (v.is_number_float()) {
        auto d = finiteNumber(v);
        if (!d)
            throw Refused(op + ": not a finite number");
        return *d;
    }
    if (v.is_number()) {
        auto n = wholeNumber(v);
        if (!n)
            throw Refused(op + ": number out of range");
        return *n;
    }
    // Lists and objects end here when the field's type has no list form.
    throw Refused(op + ": " + field.name + " (" + type + ") cannot be written from " + kindOf(v));
}

// --- the ops ---------------------------------------------------------------------------------

void stepFrames(Context& c, int64_t frames, double dt)
{
    // A quit asked for during a frame ends the loop early, so fewer frames than requested may have
    // run; the clock in the caller's reply shows how many did.
    for (int64_t i = 0; i < frames && !c.rt.quitRequested(); ++i)
        runFrame(c, static_cast<float>(dt));
}

// Shared by the requests that pass time and by "state", so a driver reads the same three fields
// from each.
void clock(Context& c, Json& reply)
{
    reply["time"] = c.rt.time().time();
    reply["unscaledTime"] = c.rt.time().unscaledTime(); // runs on while a panel stops the game
    reply["frame"] = c.rt.time().frameCount();
}

void opLoad(Context& c, const Request& req, Json& reply)
{
    auto& scenes = c.rt.scenes();
    std::string list;
    for (int i = 0; i < scenes.count(); ++i)
        list += (i ? ", " : "") + scenes.nameOf(i);
    // oneOf answers with the position of the given key in its list, so 0 means "scene" and
    // otherwise it is "index".
    if (req.oneOf({"scene", "index"}) == 0) {
        std::string name = req.text("scene");
        // Checked before the load so that an unknown name is refused with the list of scenes and
        // nothing has been requested yet.
        if (scenes.indexOf(name) < 0)
            throw Refused("load: no scene named " + quote(name) + " (scenes: " + list + ")");
        scenes.load(name);
    } else {
        // Both bounds are included: with three scenes the index runs from 0 to 2.
        scenes.load(static_cast<int>(req.whole("index", 0, scenes.count() - 1)));
    }
    // A live request runs one frame for the load before it replies. On replay the frames come from
    // the recording, and one more here would put the run a frame ahead of it.
    if (!c.replaying)
        stepFrames(c, 1, AutomationDriver::kDefaultDt);
    reply["scene"] = scenes.activeName();
}

void opStep(Context& c, const Request& req, Json& reply)
{
    // Zero frames is allowed and just reports the clock; without the field one frame is run.
    int64_t frames = req.has("frames") ? req.whole("frames", 0, AutomationDriver::kMaxFrames) : 1;
    double dt = req.dt();
    stepFrames(c, frames, dt);
    clock(c, reply);
}

// Waits in game frames, not in real time, and adds up the frame times it hands out rather than
// reading the game's clock. A wait therefore ends even while the time scale is 0.
void opWait(Context& c, const Request& req, Json& reply)
{
    double seconds = req.number("seconds");
    double dt = req.dt();
    if (seconds < 0.0)
        throw Refused("wait: \"seconds\" must not be negative");
    // Frame time accumulates as the runtime sees it (in float frames), with the clocks' slack.
    const double step = static_cast<double>(static_cast<float>(dt));
    // Tested before the first frame, so a refused wait has not moved the game at all.
    if (seconds / step > static_cast<double>(AutomationDriver::kMaxFrames))
        throw Refused("wait: that is more than " + std::to_string(AutomationDriver::kMaxFrames) +
                      " frames; use a larger \"dt\" or several waits");
    double waited = 0.0;
    // The slack keeps a rounding remainder from costing another frame. With "seconds" 1 and "dt"
    // 0.25 the sum reaches 1 after four frames and the loop ends; with "seconds" 0.3 it takes two
    // frames, as only whole frames are run.
    while (waited + engine::kClockEpsilon < seconds && !c.rt.quitRequested()) {
        runFrame(c, static_cast<float>(dt));
        waited += step;
    }
    clock(c, reply);
}

// Reads the game without running a frame, so a driver may ask as often as it likes between steps.
void opState(Context& c, const Request&, Json& reply)
{
    reply["scene"] = c.rt.scenes().activeName();
    reply["sceneIndex"] = c.rt.scenes().activeIndex();
    reply["loadPending"] = c.rt.scenes().loadPending();
    reply["timeScale"] = c.rt.time().timeScale();
    const glm::ivec2 screen = c.rt.service<engine::UiSystem>().screenSize();
    reply["screen"] = {screen.x, screen.y};
    clock(c, reply);
    Json statics = Json::object();
    const game::StaticClass& state = game::StaticClass::of(c.rt);
    // Each entry holds a member pointer for a float and one for an int; isFloat says which of the
    // two may be used.
    for (const StaticField& f : staticFields())
        statics[std::string(f.name)] = f.isFloat ? Json(static_cast<double>(state.*f.f)) : Json(state.*f.i);
    reply["static"] = std::move(statics);
    Json flags = Json::object();
    for (const auto& flag : game::FlagRegistry::all()) {
        // The first flag of a name gets the plain name and a later one of the same name gets its
        // owner in front. Flags "x" of owners A and B come out as "x" and "B.x", so the registry's
        // order decides which stays short.
        std::string key = flags.contains(flag.name) ? flag.owner + "." + flag.name : flag.name;
        // A flag without a getter is still listed, with null, so that it can be told from one that
        // does not exist.
        flags[key] = flag.get ? Json(flag.get(c.rt)) : Json(nullptr);
    }
    reply["flags"] = std::move(flags);
}

// Writes one field of the game's StaticClass by name. An unknown name is refused with the full
// list, and a value that is refused leaves the field as it was.
void opSetStatic(Context& c, const Request& req, Json&)
{
    const std::string name = req.text("field");
    const StaticField* f = findStaticField(name);
    if (!f) {
        std::string names;
        for (const StaticField& s : staticFields())
            names += (names.empty() ? "" : ", ") + std::string(s.name);
        throw Refused("set_static: StaticClass has no field " + quote(name) + " (fields: " + names + ")");
    }
    game::StaticClass& state = game::StaticClass::of(c.rt);
    if (f->isFloat)
        state.*f->f = req.single("value");
    else
        state.*f->i = static_cast<int32_t>(
            req.whole("value", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Leaving "all" out means the same as false; asking for the key first keeps it optional.
bool wantsAll(const Request& req) { return req.has("all") && req.boolean("all"); }

void opSetActive(Context& c, const Request& req, Json& reply)
{
    // Without "all": true a name shared by several objects is refused before any of them is
    // changed.
    std::vector<GameObject*> targets =
        req.oneOf({"path", "name"}) == 0 ? resolve(c.rt, "set_active", req.text("path"), wantsAll(req))
                                         : byName(c.rt, "set_active", req.text("name"), wantsAll(req));
    bool value = req.boolean("value");
    // Kept as Ref and not as raw pointers: setActive can set off game code, and an object
    // destroyed by it gives null from tryGet instead of being used.
    std::vector<engine::Ref<GameObject>> refs(targets.begin(), targets.end());
    for (auto& ref : refs) // showing one may hide another
        if (GameObject* o = ref.tryGet())
            o->setActive(value);
    // This counts the objects the request matched, including one that was gone before its turn
    // came.
    if (req.has("all"))
        reply["count"] = refs.size();
}

// Presses a button the way a player's tap would: it must be pressable, and unless "force" is given
// its place on the screen is checked as well before press is called.
void opClick(Context& c, const Request& req, Json&)
{
    // Both may be given; control then takes the path and uses the name to confirm it.
    if (!req.has("path") && !req.has("button"))
        throw Refused("click: needs \"button\" (a name) or \"path\"");
    auto& button = control<engine::Button>(c.rt, req, "button", "button",
                                           [](const engine::Button& b) { return b.canPress(); });
    // A tap lands on whatever is on top there; "force" presses a covered or hidden-from-view button anyway.
    if (!(req.has("force") && req.boolean("force")))
        pressPoint(c, "click", button.gameObject());
    // Reached only when no check above has thrown, so a refused click has no effect on the game.
    button.press();
}

void opSlider(Context& c, const Request& req, Json& reply)
{
    // Called only for its check of the two keys; control works out for itself which one was given.
    req.oneOf({"name", "path"});
    float value = req.single("value");
    auto& slider = control<engine::Slider>(c.rt, req, "name", "slider", [](const engine::Slider& s) {
        return s.interactable && s.isActiveAndEnabled();
    });
    slider.setValue(value);
    // Read back from the slider, so the reply tells what it holds now and not what was asked for.
    reply["value"] = slider.value();
}

void opFind(Context& c, const Request& req, Json& reply)
{
    // Position 0 is "tag", 1 is "name" and 2 is "path"; the branches below rely on this order.
    const size_t by = req.oneOf({"tag", "name", "path"});
    const bool inactiveToo = req.has("includeInactive") && req.boolean("includeInactive");
    const std::string key = req.text(by == 0 ? "tag" : by == 1 ? "name" : "path");
    std::vector<const GameObject*> found;
    if (by == 2) {
        // Every object at that path (an id gives its one object); none found is an empty list, not a refusal.
        if (looksLikeId(key)) {
            for (GameObject* o : resolveAll(c.rt, "find", key))
                found.push_back(o);
        } else if (!key.empty()) {
            for (GameObject* o : c.rt.findAllPath(key))
                found.push_back(o);
        }
    } else {
        // A tag nobody ever used was never interned, and is not interned now.
        engine::Name tag = by == 0 ? engine::Name::find(key) : engine::Name();
        for (const auto& o : c.rt.objects()) {
            // The test for an empty tag makes an unknown tag find nothing, rather than be compared
            // with objects as the empty name.
            if (by == 0 ? (!tag.empty() && o->tag() == tag) : o->name() == key)
                found.push_back(o.get());
        }
    }
    Json objects = Json::array();
    // Hidden objects are left out here, after the search, so the rule is the same for a tag, a
    // name and a path.
    for (const GameObject* o : found)
        if (inactiveToo || o->activeInHierarchy())
            objects.push_back(describe(*o));
    reply["objects"] = std::move(objects);
}

// Narrows down from object to component to field, and each step has its own refusal, so the driver
// learns which part of the request was wrong.
void opGet(Context& c, const Request& req, Json& reply)
{
    GameObject& o = resolveOne(c.rt, "get", req.text("path"));
    engine::Component& comp = componentOf(o, "get", req.text("component"));
    const engine::FieldInfo& field = fieldOf(comp, "get", req.text("field"));
    reply["value"] = toJson(field.get(comp));
}

void opSetField(Context& c, const Request& req, Json&)
{
    GameObject& o = resolveOne(c.rt, "set_field", req.text("path"));
    engine::Component& comp = componentOf(o, "set_field", req.text("component"));
    const engine::FieldInfo& field = fieldOf(comp, "set_field", req.text("field"));
    // Converted before the read-only test, so a value of the wrong shape is refused for its shape
    // even on a field that cannot be written.
    engine::FieldValue value = fromJson(c.rt, "set_field", field, req.raw("value"));
    if (!field.set)
        throw Refused("set_field: " + comp.info().name() + "." + field.name + " is read-only");
    // The setter answers with a text, and an empty one means success. It has the last word on a
    // value that got through the conversion above.
    std::string error = field.set(comp, value);
    if (!error.empty())
        throw Refused("set_field: " + comp.info().name() + "." + field.name + ": " + error);
}

// True when some component of the object has that method and takes what the message carries.
bool hasReceiver(const GameObject& o, engine::Name method, engine::TypeKey carried)
{
    // An empty name means that the text was never interned, so no class can have declared a method
    // by it.
    if (method.empty())
        return false;
    for (const auto& comp : o.components()) {
        const engine::MethodInfo* m = comp->destroyed() ? nullptr : comp->info().find(method);
        // A method that takes no argument accepts a message with or without one. A method that
        // takes one needs exactly the carried type: with nothing carried the key is null, and a
        // method that wants a text does not match.
        if (m && (!m->argType || m->argType == carried))
            return true;
    }
    return false;
}

void opCallback(Context& c, const Request& req, Json&)
{
    engine::HostCallback cb{req.text("object"), req.text("method"), req.optText("arg")};
    engine::Ref<GameObject> target = c.rt.find(cb.object);
    if (!target)
        throw Refused("callback: no active object named " + quote(cb.object));
    // A null key stands for "no argument"; hasReceiver compares it with what the method takes.
    engine::TypeKey carried = cb.arg ? engine::typeKey<std::string>() : nullptr;
    // Asked before delivery so that a callback nobody would take comes back to the driver as a
    // refusal. Name::find looks the method up without interning it.
    if (!hasReceiver(*target, engine::Name::find(cb.method), carried))
        throw Refused("callback: nothing on " + quote(cb.object) + " takes " + quote(cb.method) +
                      (cb.arg ? " with a text" : " without an argument"));
    c.rt.deliverHostCallback(cb);
}

// Reads a required [x, y, z] from the request. Each number must be finite before it is narrowed to
// float, so no NaN gets into the navigation queries.
glm::vec3 pointOf(const Request& req, const char* key)
{
    const Json& v = req.raw(key);
    if (!v.is_array() || v.size() != 3)
        throw Refused(req.op() + ": \"" + key + "\" is written as [x, y, z], not " + kindOf(v));
    glm::vec3 out;
    for (size_t i = 0; i < 3; ++i) {
        auto d = finiteNumber(v[i]);
        if (!d)
            throw Refused(req.op() + ": \"" + key + "\" needs three finite numbers");
        out[static_cast<int>(i)] = static_cast<float>(*d);
    }
    return out;
}

// The way an agent would go, and whether the straight line is walkable: a wall in between shows as "blocked".
void opNavPath(Context& c, const Request& req, Json& reply)
{
    // Both points are read first, so a malformed "to" is refused before the mesh is asked for
    // anything.
    const glm::vec3 from = pointOf(req, "from"), to = pointOf(req, "to");
    auto& nav = c.rt.service<engine::NavMeshService>();
    const std::vector<glm::vec3> corners = nav.findPath(from, to);
    Json list = Json::array();
    float length = 0.0f;
    // The length is the sum of the legs between neighbouring corners: (0,0,0), (3,0,0), (3,0,4)
    // gives 3 + 4 = 7. An empty path, or one of a single corner, has length 0.
    for (size_t i = 0; i < corners.size(); ++i) {
        list.push_back(vec3(corners[i]));
        if (i > 0)
            length += glm::length(corners[i] - corners[i - 1]);
    }
    reply["corners"] = std::move(list);
    reply["length"] = length;
    // This is a query of its own, independent of the corners above: a route around a wall is
    // listed in full while the straight line is told as blocked.
    const engine::NavMeshHit straight = nav.raycast(from, to);
    reply["blocked"] = straight.hit;
    // "wall" is present only when "blocked" is true, so a driver should look at that field first.
    if (straight.hit)
        reply["wall"] = vec3(straight.position);
}

// Puts an agent somewhere else on the mesh at once; what drives it decides where it walks from there.
void opWarp(Context& c, const Request& req, Json& reply)
{
    GameObject& o = resolveOne(c.rt, "warp", req.text("path"));
    auto agent = o.getComponent<engine::NavMeshAgent>();
    if (!agent)
        throw Refused("warp: " + quote(o.path()) + " has no NavMeshAgent");
    if (!agent->warp(pointOf(req, "to")))
        throw Refused("warp: no mesh near that point");
    // Read back after the warp, as the agent is put on the mesh near the point and may not stand
    // exactly where it was asked to.
    reply["position"] = vec3(o.transform().position());
}

void opSend(Context& c, const Request& req, Json& reply)
{
    const size_t by = req.oneOf({"tag", "path"});
    const std::string message = req.text("message");
    if (message.empty())
        throw Refused("send: \"message\" is empty");
    // Stays empty for a plain message; whether it is set later chooses between the two forms of
    // engine::send.
    std::optional<game::DamagePackage> damage;
    if (req.has("damage"))
        damage = game::DamagePackage{static_cast<int32_t>(req.whole("damage", std::numeric_limits<int32_t>::min(),
                                                                     std::numeric_limits<int32_t>::max())),
                                     {}};
    else if (message == "ApplyDamage")
        throw Refused("send: ApplyDamage needs \"damage\"");
    std::vector<GameObject*> targets;
    if (by == 1) {
        // Only what is showing takes messages: a hidden object (a pooled pedestrian) must not die unseen.
        int hidden = 0;
        // Hidden objects are counted instead of refused, so a path that matches only hidden ones
        // replies with "count" 0 and says why in "hidden".
        for (GameObject* o : resolve(c.rt, "send", req.text("path"), wantsAll(req))) {
            if (o->activeInHierarchy())
                targets.push_back(o);
            else
                ++hidden;
        }
        reply["hidden"] = hidden;
    } else {
        // Refused rather than ignored, since "all": false beside a tag would suggest that a single
        // object is meant.
        if (req.has("all"))
            throw Refused("send: \"all\" goes with a \"path\"; a \"tag\" always reaches every active object");
        const std::string tagText = req.text("tag");
        engine::Name tag = engine::Name::find(tagText);
        if (tag.empty())
            throw Refused("send: no object has ever had the tag " + quote(tagText));
        targets = c.rt.findAllWithTag(tag);
    }
    // A name no class ever declared cannot reach anything; looking it up would intern it.
    engine::Name name = engine::Name::find(message);
    // Counts objects, not receivers: one object with three components that take the message adds
    // 1.
    int reached = 0;
    std::vector<std::string> failed;
    if (!name.empty()) {
        // The targets are held as Ref because each send runs game code that can destroy those
        // still waiting their turn.
        std::vector<engine::Ref<GameObject>> refs(targets.begin(), targets.end());
        for (auto& ref : refs) {
            GameObject* o = ref.tryGet(); // a receiver may destroy others
            if (!o)
                continue;
            // Copied before the send, because the receiver may destroy its own object and the name
            // is needed afterwards for the failure list.
            const std::string objectName = o->name();
            // A receiver's failure shows as a change in the runtime's failure count, not as an
            // exception here. Comparing before and after each object ties the failure to that
            // object.
            const uint64_t failuresBefore = c.rt.failureCount();
            int called = damage ? engine::send(*o, name, *damage, engine::Receiver::NotRequired)
                                : engine::send(*o, name, engine::Receiver::NotRequired);
            reached += called > 0 ? 1 : 0;
            if (c.rt.failureCount() != failuresBefore)
                failed.push_back(objectName);
        }
    }
    reply["count"] = reached;
    if (failed.empty())
        return;
    // The receivers ran up to their failure, so this is no refusal: what happened is told as it is.
    std::string names;
    for (const auto& n : failed)
        names += (names.empty() ? "" : ", ") + quote(n);
    // Replaces the true that handle put there. The fields already filled in, such as "count", stay
    // in the reply. "failed" is a number and "error" names each object, but the reason quoted is
    // the last failure's alone.
    reply["ok"] = false;
    reply["failed"] = failed.size();
    reply["error"] = "send: " + quote(message) + " failed on " + names + ": " + c.rt.lastFailure();
}

void opHostCalls(Context& c, const Request&, Json& reply)
{
    // The cast to a pointer gives null for a host of another type, which becomes a refusal naming
    // the host in use.
    auto* recording = dynamic_cast<engine::RecordingHost*>(&c.rt.host());
    if (!recording)
        throw Refused("hostcalls: the " + std::string(c.rt.host().backendName()) +
                      " host keeps no record of calls (run with --host record)");
    reply["calls"] = recording->takeCalls();
}

void opLog(Context& c, const Request&, Json& reply)
{
    Json lines = Json::array();
    // Two levels are told apart: what is not Info goes out as "error".
    for (const auto& l : c.rt.log().drain())
        lines.push_back({{"level", l.level == engine::LogLevel::Info ? "info" : "error"}, {"text", l.text}});
    reply["lines"] = std::move(lines);
}

// Progress, options and key bindings: every key the game stores.
std::vector<std::string> storedKeys()
{
    // Both "settings" and the check in "setting" go by this list, so a key added to any of the
    // three sources can be read and written by a driver without a change here.
    std::vector<std::string> out(game::keys::all.begin(), game::keys::all.end());
    out.insert(out.end(), game::keys::options.begin(), game::keys::options.end());
    for (std::string& k : game::controls::storedKeys())
        out.push_back(std::move(k));
    return out;
}

// Reads each known key through getInt, so the reply has one entry a key, whether or not the game
// has written it in this run.
void opSettings(Context& c, const Request&, Json& reply)
{
    Json values = Json::object();
    for (const std::string& key : storedKeys())
        values[key] = c.rt.settings().getInt(key);
    reply["values"] = std::move(values);
}

// Writes one stored value, but only for a key in storedKeys: a misspelt key is refused with the
// list of known ones instead of being added to the store.
void opSetting(Context& c, const Request& req, Json& reply)
{
    const std::string key = req.text("key");
    bool known = false;
    std::string names;
    for (const std::string& k : storedKeys()) {
        known = known || k == key;
        names += (names.empty() ? "" : ", ") + std::string(k);
    }
    if (!known)
        throw Refused("setting: " + quote(key) + " is not a key the game stores (keys: " + names + ")");
    // The bounds match int32_t, the type the value is cast to, so a number too large is refused
    // and not cut down.
    auto value = static_cast<int32_t>(
        req.whole("value", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    auto& settings = c.rt.settings();
    if (!settings.setInt(key, value))
        throw Refused("setting: the store refused the write (see the log)");
    // This run holds the value either way; whether a later run sees it is the caller's to know.
    reply["stored"] = settings.saving();
    if (!settings.saving())
        reply["warning"] = "setting: " + key + " is kept for this run but not stored: " + settings.problem();
}

void opScreenshot(Context& c, const Request& req, Json& reply)
{
    // A request may only add a picture to its folder: a bare name, never a path out of it.
    const std::string file = req.text("file");
    if (file.empty())
        throw Refused("screenshot: \"file\" is empty");
    // The length 3 matters: without it the text would end at the NUL and a name holding one would
    // pass. "." and ".." contain no slash but name folders, so they are tested apart.
    if (file == "." || file == ".." || file.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        throw Refused("screenshot: \"file\" must be a plain file name without a folder, not " + quote(file));
    // Null asks for the whole picture.
    const engine::UiRect* crop = nullptr;
    if (req.has("crop")) {
        GameObject& o = resolveOne(c.rt, "screenshot", req.text("crop"));
        auto rect = o.getComponent<engine::UiRect>();
        if (!rect)
            throw Refused("screenshot: " + quote(o.path()) + " is not an interface element; only those can be cropped to");
        engine::ScreenRect r = c.rt.service<engine::UiSystem>().rectOf(*rect);
        // An element without an area on the screen would leave nothing to cut out, so it is
        // refused before a file is made.
        if (r.w <= 0 || r.h <= 0)
            throw Refused("screenshot: " + quote(o.path()) + " is not on the screen (hidden, or of no size)");
        // The hook gets the element itself, not the rectangle measured above. No frame runs in
        // between, so the pointer stays good until the call below.
        crop = rect.get();
    }
    if (!c.screenshot)
        throw Refused("no renderer in this build");
    if (c.screenshotFolder.empty())
        throw Refused("screenshot: no folder for screenshots (run with --data-dir or --screenshot-dir)");
    std::error_code ec;
    // The error is not looked at, because the test that follows decides: a folder that exists
    // already is as good as a new one.
    std::filesystem::create_directories(c.screenshotFolder, ec);
    if (!std::filesystem::is_directory(c.screenshotFolder, ec))
        throw Refused("screenshot: the folder " + quote(c.screenshotFolder.string()) + " cannot be made");
    const std::filesystem::path path = c.screenshotFolder / file;
    // An empty text means the picture was written. The hook set by runAutomation writes new files
    // only, so a name already in use comes back as an error.
    std::string error = c.screenshot(path.string(), crop);
    if (!error.empty())
        throw Refused("screenshot: " + error);
    reply["file"] = file;
    reply["path"] = path.string();
}

// Sets the driver's flag as well as the runtime's; finished() is true on either. The request still
// gets its normal reply, as nothing is stopped here.
void opQuit(Context& c, const Request&, Json&)
{
    c.quit = true;
    c.rt.quit();
}

// Each row gives the op's name, the fields it allows, its function and whether handle passes it to
// the recorder. A field read by an op but not listed in its row is refused before the op runs. Ops
// that change the game other than by inputs or frames carry the mark; "callback" goes without it
// because the runtime records it. The table is static, so the pointer handle keeps into it stays
// valid.
const std::vector<Op>& ops()
{
    static const std::vector<Op> table = {
        {"load", {"scene", "index"}, opLoad, true},
        {"step", {"frames", "dt"}, opStep},
        {"wait", {"seconds", "dt"}, opWait},
        {"state", {}, opState},
        {"set_static", {"field", "value"}, opSetStatic, true},
        {"set_active", {"path", "name", "value", "all"}, opSetActive, true},
        {"click", {"button", "path", "force"}, opClick, true},
        {"slider", {"name", "path", "value"}, opSlider, true},
        {"key", {"key", "action"}, opKey},
        {"press", {"name", "path"}, opPress},
        {"hold", {"name", "path", "frames"}, opHold},
        {"release", {"name", "path"}, opRelease},
        {"touch", {"action", "finger", "x", "y"}, opTouch},
        {"pointer", {"action", "x", "y", "button", "dx", "dy"}, opPointer},
        {"axis", {"name", "stick", "value", "frames"}, opAxis},
        {"find", {"tag", "name", "path", "includeInactive"}, opFind},
        {"list", {"depth", "under"}, opList},
        {"get", {"path", "component", "field"}, opGet},
        {"set_field", {"path", "component", "field", "value"}, opSetField, true},
        {"callback", {"object", "method", "arg"}, opCallback}, // the runtime records each callback it delivers
        {"send", {"tag", "path", "message", "damage", "all"}, opSend, true},
        {"hostcalls", {}, opHostCalls},
        {"navpath", {"from", "to"}, opNavPath},
        {"warp", {"path", "to"}, opWarp, true},
        {"log", {}, opLog},
        {"settings", {}, opSettings},
        {"setting", {"key", "value"}, opSetting, true},
        {"screenshot", {"file", "crop"}, opScreenshot},
        {"quit", {}, opQuit},
    };
    return table;
}

std::string dump(const Json& reply)
{
    // Log texts and echoed names may hold bytes that are not UTF-8; they are replaced, not fatal.
    return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Builds the reply for a request that did not go through. A null `id` leaves the field out, for
// lines whose id could not be read or is in doubt.
std::string failure(const Json* id, std::string_view error)
{
    Json reply = Json::object();
    if (id)
        reply["id"] = *id;
    reply["ok"] = false;
    reply["error"] = error;
    return dump(reply);
}

} // namespace

namespace automation {
// The one way the driver's requests run a frame. Held inputs are told after the frame, so a hold
// counts frames the game has seen; calling frame directly would leave a held key down for longer
// than asked.
void runFrame(Context& c, float dt)
{
    c.rt.frame(dt);
    c.held.afterFrame();
}
} // namespace automation

AutomationDriver::AutomationDriver(engine::Runtime& runtime)
    : rt_(runtime), held_(std::make_unique<automation::HeldInputs>(runtime))
{
}

// Defined here, where HeldInputs is a complete type, as the unique_ptr needs that to delete it.
AutomationDriver::~AutomationDriver() = default;

// Gives the session a reply in the usual form for a line it did not pass on. Such a line was never
// parsed, so there is no id to return.
std::string AutomationDriver::overlongReply(size_t limit)
{
    return failure(nullptr, "line longer than " + std::to_string(limit) + " bytes; skipped");
}

// True after a "quit" request and also when the game itself asked to quit, for instance during a
// step.
bool AutomationDriver::finished() const noexcept { return quit_ || rt_.quitRequested(); }

// A folder that was set wins; otherwise it is "screenshots" in the data folder. With neither the
// result is empty, and opScreenshot refuses on that.
std::filesystem::path AutomationDriver::screenshotFolder() const
{
    if (!screenshotFolder_.empty() || rt_.options().dataDir.empty())
        return screenshotFolder_;
    return rt_.options().dataDir / "screenshots";
}

// Turns one request line into one reply line. The line is parsed, then its id, op and field names
// are checked, then the request is recorded if its op is marked, and only then does the op run. An
// op reports a refusal by throwing Refused, which becomes the error reply below, so no exception
// reaches the session.
std::string AutomationDriver::handle(std::string_view line) noexcept
{
    // Kept outside the try so that an error reply can still carry it.
    std::optional<Json> idValue;
    const Json* id = nullptr;
    try {
        if (line.find_first_not_of(" \t\r") == std::string_view::npos)
            return failure(nullptr, "empty line: expected a JSON object such as {\"op\":\"state\"}");
        // The parser keeps the last of two equal keys; a request that says two things is refused instead.
        // One slot per open object, filled at its first key: a deeply nested line stays cheap.
        std::vector<std::unique_ptr<std::unordered_set<std::string>>> keysSeen;
        std::string duplicate;
        auto watchKeys = [&](int, Json::parse_event_t event, Json& parsed) {
            if (event == Json::parse_event_t::object_start) {
                keysSeen.emplace_back();
            } else if (event == Json::parse_event_t::object_end) {
                if (!keysSeen.empty())
                    keysSeen.pop_back();
            } else if (event == Json::parse_event_t::key && !keysSeen.empty() && parsed.is_string()) {
                // Keys are compared within the innermost open object only: {"a":{"x":1},"x":2}
                // repeats nothing.
                auto& seen = keysSeen.back();
                if (!seen)
                    seen = std::make_unique<std::unordered_set<std::string>>();
                // insert reports false for a key already seen. Only the first repeat is kept, as
                // one is enough to refuse the request.
                if (!seen->insert(parsed.get<std::string>()).second && duplicate.empty())
                    duplicate = parsed.get<std::string>();
            }
            // Keeps the parsed part; returning false would make the parser drop it.
            return true;
        };
        // The last argument turns exceptions off, so malformed text comes back as a discarded
        // value and gets a reply of its own.
        Json body = Json::parse(line.begin(), line.end(), watchKeys, false);
        if (body.is_discarded())
            return failure(nullptr, "malformed JSON (or not UTF-8): expected one JSON object per line");
        if (!body.is_object())
            return failure(nullptr, "expected a JSON object, not " + kindOf(body));
        if (auto it = body.find("id"); it != body.end()) {
            // Only plain values come back: echoing a deeply nested one would cost a deep recursion.
            if (!it->is_primitive())
                return failure(nullptr, "\"id\" must be a number, a text, true/false or null");
            // Copied out of `body`, which is gone by the time a catch block runs and loses its id
            // before recording.
            idValue = *it;
            id = &*idValue;
        }
        if (!duplicate.empty()) // which of two ids would be a guess
            return failure(duplicate == "id" ? nullptr : id,
                           "the key " + quote(duplicate) + " appears twice; give each key once");
        auto opIt = body.find("op");
        if (opIt == body.end() || !opIt->is_string())
            return failure(id, "\"op\" is missing or not a text");
        const std::string opName = opIt->get<std::string>();
        const Op* op = nullptr;
        std::string names;
        // Runs through the whole table even after a match, because the same loop gathers the names
        // for the refusal.
        for (const Op& o : ops()) {
            names += (names.empty() ? "" : ", ") + std::string(o.name);
            if (opName == o.name)
                op = &o;
        }
        if (!op)
            return failure(id, "unknown op " + quote(opName) + " (ops: " + names + ")");
        for (const auto& [key, value] : body.items()) {
            if (key == "id" || key == "op")
                continue;
            bool allowed = false;
            for (const char* f : op->fields)
                allowed = allowed || key == f;
            // Unknown fields are refused, not skipped: "step" with "frame": 10 would otherwise run
            // the default single frame and still report success.
            if (!allowed) {
                std::string fields;
                for (const char* f : op->fields)
                    fields += (fields.empty() ? "" : ", ") + std::string(f);
                return failure(id, opName + ": unknown field " + quote(key) +
                                       " (fields: " + (fields.empty() ? std::string("none") : fields) + ")");
            }
        }
        // Success is assumed and the op adds its fields. When it throws, this reply is dropped and
        // `failure` builds a new one, so half-filled results never go out.
        Json reply = Json::object();
        if (id)
            reply["id"] = *id;
        reply["ok"] = true;
        if (op->recorded && record_) {
            // Kept before it runs, so that it comes before the frame a load runs; one refused now is
            // refused again on replay, in the same state.
            body.erase("id");
            record_(dump(body));
        }
        // Made anew for each request, so a change of screenshot folder or hook takes effect with
        // the next one. The held inputs belong to the driver and last from one request to the
        // next.
        Context context{rt_, quit_, *held_, screenshotFolder(), screenshot_, replaying_};
        op->run(context, Request(body, opName), reply);
        return dump(reply);
    } catch (const Refused& e) {
        // Caught ahead of the other exceptions so that a refusal keeps its own wording, without
        // the "internal error" mark.
        return failure(id, e.what());
    } catch (const std::exception& e) {
        return failure(id, std::string("internal error: ") + e.what());
    } catch (...) {
        return failure(id, "internal error");
    }
}

// Runs a recorded request through handle, so it meets the same checks as when it came from a
// driver. The result is read back from the reply text: true when "ok" is true, otherwise false
// with the reason in `error`, which is left alone on success.
bool AutomationDriver::replay(std::string_view request, std::string& error) noexcept
{
    // Tells opLoad to run no frame of its own. handle is noexcept, so the flag is sure to be
    // cleared again below.
    replaying_ = true;
    const std::string reply = handle(request);
    replaying_ = false;
    Json parsed = Json::parse(reply, nullptr, false);
    if (parsed.is_object() && parsed.value("ok", false))
        return true;
    // A reply that cannot be read as an object is handed on whole, so the reason is not lost.
    error = parsed.is_object() ? parsed.value("error", reply) : reply;
    return false;
}

} // namespace app
