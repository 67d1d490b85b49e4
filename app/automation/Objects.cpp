// Object ids, path lookups that notice shared names, object descriptions and the "list" request.
#include "app/automation/Objects.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "app/automation/Ops.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"

namespace app::automation {

using engine::GameObject;

namespace {

// Strict inverse of objectId: "#12.1" gives index 12 and generation 1, while "#12", "#12.",
// "#12.1x" and "#12.0" give nothing. The caller turns nothing into a refusal.
std::optional<engine::ObjectRegistry::Slot> parseId(const std::string& text)
{
    // '#' begins no object name in the game, so a path field can take either.
    if (!looksLikeId(text))
        return std::nullopt;
    engine::ObjectRegistry::Slot slot;
    const char* end = text.data() + text.size();
    auto [dot, e1] = std::from_chars(text.data() + 1, end, slot.index);
    // from_chars stops at the first character it cannot use. For "#12" that is the end of the
    // text, so the end test must come before the dereference.
    if (e1 != std::errc() || dot == end || *dot != '.')
        return std::nullopt;
    auto [last, e2] = std::from_chars(dot + 1, end, slot.generation);
    // Anything left after the second number makes the whole id invalid, and so does generation 0.
    if (e2 != std::errc() || last != end || slot.generation == 0)
        return std::nullopt;
    return slot;
}

Json vec3(glm::vec3 v) { return Json::array({v.x, v.y, v.z}); }

// Names live components only: one already marked destroyed can still be in the object's list.
Json components(const GameObject& o)
{
    Json out = Json::array();
    for (const auto& comp : o.components())
        if (!comp->destroyed())
            out.push_back(comp->info().name());
    return out;
}

// Depth counts this object's own level. With 1 the node carries only a childCount; with 2 it lists
// its children, and those carry the childCount.
Json tree(const GameObject& o, int depth)
{
    Json node{{"name", o.name()}, {"id", objectId(o)}, {"tag", o.tag().str()}, {"active", o.activeSelf()},
              {"components", components(o)}};
    if (depth > 1) {
        Json kids = Json::array();
        for (const GameObject* k : o.children())
            kids.push_back(tree(*k, depth - 1));
        node["children"] = std::move(kids);
    } else {
        node["childCount"] = o.children().size();
    }
    return node;
}

} // namespace

std::string objectId(const GameObject& o)
{
    // Appended: GCC 12 at -O3 falsely reports an overlap (-Wrestrict) for a literal + a temporary string.
    return std::string("#").append(std::to_string(o.slot().index)).append(".").append(
        std::to_string(o.slot().generation));
}

bool looksLikeId(const std::string& text) { return !text.empty() && text[0] == '#'; }

// The result is never empty: a bad id, a stale id or an unmatched path throws Refused with the
// op's name in front. resolve and resolveOne rely on that. An id gives exactly one object, a path
// may give several.
std::vector<GameObject*> resolveAll(engine::Runtime& rt, const std::string& op, const std::string& pathOrId)
{
    if (looksLikeId(pathOrId)) {
        auto slot = parseId(pathOrId);
        if (!slot)
            throw Refused(op + ": " + quote(pathOrId) + " is not an object id (ids look like '#12.1', from find or list)");
        GameObject* o = rt.findBySlot(*slot);
        if (!o)
            throw Refused(op + ": no object has the id " + quote(pathOrId) + " (it is gone, or never was)");
        return {o};
    }
    // An empty path counts as matching nothing, without asking the runtime, and gets the same
    // refusal as an unknown one.
    std::vector<GameObject*> found = pathOrId.empty() ? std::vector<GameObject*>{} : rt.findAllPath(pathOrId);
    if (found.empty())
        throw Refused(op + ": no object at path " + quote(pathOrId));
    return found;
}

std::vector<GameObject*> resolve(engine::Runtime& rt, const std::string& op, const std::string& pathOrId, bool all)
{
    std::vector<GameObject*> found = resolveAll(rt, op, pathOrId);
    // Sharing a path is an error unless the caller asked for all, so a request cannot act on an
    // arbitrary one of several objects.
    if (found.size() > 1 && !all) {
        std::string ids;
        // At most six ids are spelled out to keep the error short: with 8 matches the text says 8,
        // lists six and ends in ", ...".
        for (size_t i = 0; i < found.size() && i < 6; ++i)
            ids += (i ? ", " : "") + objectId(*found[i]);
        // The "all" hint is added only for the two ops named here; for others the text offers just
        // the id.
        throw Refused(op + ": " + std::to_string(found.size()) + " objects are at path " + quote(pathOrId) + " (" +
                      ids + (found.size() > 6 ? ", ..." : "") + "); give one's id (from find)" +
                      (op == "send" || op == "set_active" ? " or \"all\": true" : ""));
    }
    return found;
}

// With all set to false, resolve either throws or returns a single object, so front() is valid
// here.
GameObject& resolveOne(engine::Runtime& rt, const std::string& op, const std::string& pathOrId)
{
    return *resolve(rt, op, pathOrId, false).front();
}

// Joins paths for a reply, cut after six like the ids in resolve; an empty list gives an empty
// text.
std::string pathList(const std::vector<GameObject*>& objects)
{
    std::string out;
    for (size_t i = 0; i < objects.size() && i < 6; ++i)
        out += (i ? ", " : "") + objects[i]->path();
    if (objects.size() > 6)
        out += ", ...";
    return out;
}

Json describe(const GameObject& o)
{
    Json out{{"name", o.name()},
                {"id", objectId(o)},
                {"path", o.path()},
                {"tag", o.tag().str()},
                {"active", o.activeSelf()},
                {"activeInHierarchy", o.activeInHierarchy()},
                {"position", vec3(o.transform().position())},
                {"euler", vec3(o.transform().eulerAngles())},
                {"components", components(o)}};
    // Where an interface element is drawn, in the reference-canvas pixels touch and pointer take.
    if (auto rect = o.getComponent<engine::UiRect>()) {
        engine::UiSystem& ui = o.runtime().service<engine::UiSystem>();
        engine::ScreenRect r = ui.rectOf(*rect);
        // An element with no width or height gets no "rect" at all, so a reader must treat the
        // field as optional.
        if (r.w > 0 && r.h > 0) {
            // Each axis is scaled on its own. On a 1920x1080 screen both factors are 2/3, so a
            // rect at x 300 and 600 wide is reported at 200 and 400 wide.
            glm::vec2 k = glm::vec2(1280.0f, 720.0f) / glm::vec2(ui.screenSize());
            out["rect"] = Json::array({r.x * k.x, r.y * k.y, r.w * k.x, r.h * k.y});
        }
    }
    return out;
}

void opList(Context& c, const Request& req, Json& reply)
{
    // Without "depth" only the top objects are listed, each with a childCount. Depth 0 leaves
    // "objects" empty but still reports tags and scenes.
    const int depth = req.has("depth") ? static_cast<int>(req.whole("depth", 0, 64)) : 1;
    // Resolved even at depth 0, so a bad "under" is refused before the reply is touched.
    std::vector<GameObject*> tops =
        req.has("under") ? std::vector<GameObject*>{&resolveOne(c.rt, "list", req.text("under"))} : c.rt.roots();
    // The set sorts the tags and drops duplicates. They come from all the runtime's objects,
    // whatever "under" says.
    std::set<std::string> tags;
    for (const auto& o : c.rt.objects())
        tags.insert(o->tag().str());
    Json scenes = Json::array();
    for (int i = 0; i < c.rt.scenes().count(); ++i)
        scenes.push_back(c.rt.scenes().nameOf(i));
    reply["tags"] = tags;
    reply["scenes"] = std::move(scenes);
    reply["scene"] = c.rt.scenes().activeName();
    Json objects = Json::array();
    if (depth > 0)
        for (const GameObject* o : tops)
            objects.push_back(tree(*o, depth));
    reply["objects"] = std::move(objects);
}

} // namespace app::automation
