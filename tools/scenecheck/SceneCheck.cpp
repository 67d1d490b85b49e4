// The scene check: unset references and messages nobody takes.
#include "tools/scenecheck/SceneCheck.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/messages/ClassInfo.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

// Whether a component of the object has a method for the message. A method without an argument
// takes any send of that name; one with an argument needs exactly the sent type, so Hit(string)
// does not take "Hit" with int. A mismatch on one component does not stop the search through the
// rest.
bool takes(const GameObject& object, Name message, TypeKey argType)
{
    for (const auto& c : object.components()) {
        const MethodInfo* m = c->info().find(message);
        if (m && (!m->argType || m->argType == argType))
            return true;
    }
    return false;
}

// Whether the object, or for an upwards send one of its ancestors, takes the message or one of its
// alternatives. A crate without a receiver passes when its parent pile has one. `message` comes
// separately from `send` because fieldSend() may have read it from a field.
bool takesFrom(const GameObject& object, const SendInfo& send, Name message)
{
    for (const GameObject* o = &object; o; o = send.upwards ? o->parent() : nullptr) {
        if (takes(*o, message, send.argType))
            return true;
        for (const SendInfo& other : send.orElse)
            if (takes(*o, other.message, other.argType))
                return true;
    }
    return false;
}

// The message as findings show it, for example "Hit" (with int), followed by its alternatives.
// taggedSends() also groups by this text, so sends differing in argument type or alternatives get
// separate lines.
std::string messageText(Name message, const SendInfo& send)
{
    std::string text = "\"" + message.str() + "\"";
    if (send.argType)
        text += " (with " + send.argTypeName + ")";
    for (const SendInfo& other : send.orElse) {
        text += " or \"" + other.message.str() + "\"";
        if (other.argType)
            text += " (with " + other.argTypeName + ")";
    }
    return text;
}

// The state of one run. run() fills it by position, so the order of the fields matters, and the
// two references point into the SceneCheck, which must outlive it.
struct Walk {
    const std::string& label;
    const std::vector<const GameObject*>& skipped;
    std::vector<std::string> findings;
    std::vector<GameObject*> objects;
    // Tag-bound sends, by tag: who sends what.
    std::map<uint32_t, std::vector<std::pair<const SendInfo*, std::string>>> tagged;

    // Starts at the object itself and goes up, so a skipped object covers its whole subtree.
    bool isSkipped(const GameObject& o) const
    {
        for (const GameObject* p = &o; p; p = p->parent())
            if (std::find(skipped.begin(), skipped.end(), p) != skipped.end())
                return true;
        return false;
    }

    // Adds the object before its children. Inactive objects are collected as well; only skip() or
    // a pending destruction leaves a subtree out.
    void collect(GameObject& o)
    {
        if (o.destroyPending() || isSkipped(o))
            return;
        objects.push_back(&o);
        for (GameObject* child : o.children())
            collect(*child);
    }

    void component(const Component& c)
    {
        const ClassInfo& info = c.info();
        const std::string where = label + ": " + info.name() + " on '" + c.gameObject().path() + "'";
        // A field is looked at only if it has an `unset` function and is not optional. The entries
        // are suffixes to the field's name: "[1]" gives "crates[1] is unset", while "[]" stands
        // for a list with nothing in it.
        for (const FieldInfo& f : info.fields()) {
            if (!f.unset || f.optional)
                continue;
            for (const std::string& entry : f.unset(c))
                findings.push_back(where + "." + f.name + (entry == "[]" ? " is empty" : entry + " is unset"));
        }
        if (const auto* b = dynamic_cast<const Button*>(&c))
            button(*b, where);
        for (const SendInfo& send : info.sends()) {
            // Receivers of a tag can be anywhere in the scene, so these sends are only noted here
            // and matched in taggedSends(). The SendInfo is kept by address and must stay valid
            // until then.
            if (!send.targetTag.empty()) {
                tagged[send.targetTag.id()].emplace_back(&send, info.name());
                continue;
            }
            fieldSend(c, where, send);
        }
    }

    // A button's bindings are references too: each must reach a method it can call, or an object.
    // One with none is a cover that swallows taps.
    void button(const Button& b, const std::string& where)
    {
        for (size_t i = 0; i < b.onClick.size(); ++i) {
            const UiBinding& bind = b.onClick[i];
            const std::string which = where + ".onClick[" + std::to_string(i) + "]";
            // A binding without a method only shows or hides an object, so that object is all it
            // needs.
            if (bind.method.empty()) {
                if (!bind.activateTarget)
                    findings.push_back(which + " shows or hides an unset object");
                continue;
            }
            const Component* target = bind.target.tryGet();
            if (!target) {
                findings.push_back(which + " calls \"" + bind.method.str() + "\" on an unset target");
                continue;
            }
            const MethodInfo* m = target->info().find(bind.method);
            // A button can pass text or nothing. A method without an argument is therefore
            // callable either way, one taking a string needs a binding with text, and one taking
            // an int, such as Hit(int), is never callable.
            const bool callable = m && (!m->argType || (bind.textArg && m->argType == typeKey<std::string>()));
            if (!callable)
                findings.push_back(which + " calls \"" + bind.method.str() + "\", which " + target->info().name() +
                                   " on '" + target->gameObject().path() + "' does not take");
        }
    }

    void fieldSend(const Component& c, const std::string& where, const SendInfo& send)
    {
        const ClassInfo& info = c.info();
        Name message = send.message;
        // A message field takes the place of the fixed message. A field that is undeclared, holds
        // no string or holds an empty one ends in the same finding. `value` stays a local because
        // `text` points into it.
        if (!send.messageField.empty()) {
            const FieldInfo* named = info.field(send.messageField);
            const FieldValue value = named ? named->get(c) : FieldValue{};
            const auto* text = std::get_if<std::string>(&value);
            if (!text || text->empty()) {
                findings.push_back(where + "." + send.messageField + " names no message");
                return;
            }
            message = Name(*text);
        }
        const FieldInfo* target = info.field(send.targetField);
        if (!target) {
            findings.push_back(where + " sends " + messageText(message, send) + " to ." + send.targetField +
                               ", which it does not declare");
            return;
        }
        const FieldValue value = target->get(c);
        const auto* link = std::get_if<ObjectLink>(&value);
        if (!link || !link->object)
            return; // reported as unset, or optional and then not sent
        if (!takesFrom(*link->object, send, message))
            findings.push_back(where + " sends " + messageText(message, send) + " to ." + send.targetField + " '" +
                               link->object->path() + "', where nothing takes it");
    }

    // Matches the noted sends against the collected objects by tag, so it must run after
    // component() has seen them all. A tag that no object carries gives no finding.
    void taggedSends()
    {
        for (GameObject* o : objects) {
            auto it = tagged.find(o->tag().id());
            if (it == tagged.end())
                continue;
            // One line per message, naming every class that sends it.
            std::map<std::string, std::set<std::string>> missing;
            // The set names a class once however many of its instances send the message, and keeps
            // the names in alphabetical order.
            for (const auto& [send, sender] : it->second)
                if (!takesFrom(*o, *send, send->message))
                    missing[messageText(send->message, *send)].insert(sender);
            for (const auto& [message, senders] : missing) {
                std::string who;
                for (const auto& s : senders)
                    who += (who.empty() ? "" : ", ") + s;
                findings.push_back(label + ": '" + o->path() + "' (tagged \"" + o->tag().str() + "\") takes no " + message +
                                   ", which " + who + " sends to such objects");
            }
        }
    }
};

} // namespace

// Keeps only the address, so the object has to live until run() is done. Returning the check
// allows skip(a).skip(b).run(rt).
SceneCheck& SceneCheck::skip(const GameObject& subtree)
{
    skipped_.push_back(&subtree);
    return *this;
}

std::vector<std::string> SceneCheck::run(Runtime& runtime) const
{
    Walk walk{label_, skipped_, {}, {}, {}};
    // Done before the holder exists, so the holder itself is never among the objects checked.
    for (GameObject* root : runtime.roots())
        walk.collect(*root);

    // Templates are looked into as built: under an inactive holder nothing of theirs wakes.
    GameObject& holder = runtime.createObject("(templates)");
    holder.setActive(false);
    // Keyed by the template's address: one shared by several fields is built once, and one that
    // refers back to itself does not build forever.
    std::set<const Prefab*> built;
    // Goes by index because collect() appends to this vector inside the loop, which would
    // invalidate iterators. The growing end also brings templates held by templates under the
    // loop.
    for (size_t i = 0; i < walk.objects.size(); ++i) {
        GameObject& o = *walk.objects[i];
        for (const auto& c : o.components()) {
            for (const FieldInfo& f : c->info().fields()) {
                if (!f.templates)
                    continue;
                for (const PrefabRef& prefab : f.templates(*c)) {
                    // An unset template is passed over here; component() reports it through the
                    // field's `unset`.
                    if (!prefab || !built.insert(prefab.get()).second)
                        continue;
                    walk.collect(runtime.instantiate(*prefab, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), &holder));
                }
            }
        }
    }
    // Starts only when the list is complete, so template instances are checked like the scene's
    // own objects.
    for (GameObject* o : walk.objects)
        for (const auto& c : o->components())
            walk.component(*c);
    walk.taggedSends();
    // Comes after the checks, which read the paths and components of the instances. The findings
    // are plain strings and do not depend on them.
    runtime.destroy(holder);

    // Sorting makes the result independent of the walk's order and brings equal lines together,
    // which std::unique needs. Two objects with the same path and the same fault leave one line.
    std::sort(walk.findings.begin(), walk.findings.end());
    walk.findings.erase(std::unique(walk.findings.begin(), walk.findings.end()), walk.findings.end());
    return walk.findings;
}

} // namespace engine
