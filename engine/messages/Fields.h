// Inspectable field bindings: how a declared field reads and writes as a FieldValue.
// Include this where a class's reflect() declares fields.
#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/messages/ClassInfo.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Turns component members into FieldValue readers and writers that a ClassInfo can keep without
// knowing their types. Codec is specialised per member type; its `get` produces a FieldValue, and
// its `set` returns an empty string on success or the reason for refusal. ClassInfo::field and
// ClassInfo::property choose the Codec at compile time and wrap it in lambdas stored in a
// FieldInfo, then pass that to addField. A set works on a copy of the current value, which reaches
// the component only when the Codec reports no error.
struct Prefab;
struct AudioClip;

namespace fields {

// Which entries of a list of references are unset; an empty list counts as one.
template <class List, class IsSet>
std::vector<std::string> unsetEntries(const List& list, IsSet isSet)
{
    // Gives the path suffix of each unset entry: for three references of which the middle one is
    // null the result is "[1]". An empty list gives "[]", so it is told apart from a list with
    // every entry set, which gives nothing.
    if (list.empty())
        return {"[]"};
    std::vector<std::string> out;
    for (size_t i = 0; i < list.size(); ++i)
        if (!isSet(list[i]))
            // Appended: GCC 12 at -O3 falsely reports an overlap (-Wrestrict) for a literal + a temporary string.
            out.push_back(std::string("[").append(std::to_string(i)).append("]"));
    return out;
}

// Left without a body, so declaring a field of a type that has no specialisation below fails to
// compile instead of failing at run time.
template <class F>
struct Codec;

template <>
struct Codec<bool> {
    static constexpr const char* type = "bool";
    static FieldValue get(const bool& v) { return v; }
    static std::string set(bool& v, const FieldValue& in)
    {
        // Only a real bool is taken. The integers 0 and 1 are refused, and `v` is written only on
        // success.
        if (auto* b = std::get_if<bool>(&in)) {
            v = *b;
            return {};
        }
        return "expected true or false";
    }
};

// bool is an integral type too, so it is excluded here and keeps its own codec, which refuses
// numbers.
template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
struct Codec<I> {
    static constexpr const char* type = "int";
    static FieldValue get(const I& v) { return static_cast<int64_t>(v); }
    static std::string set(I& v, const FieldValue& in)
    {
        int64_t n;
        // A double is accepted when it holds a whole number: 3.0 becomes 3, while 3.5, infinity
        // and NaN end at "expected a whole number".
        if (auto* i = std::get_if<int64_t>(&in))
            n = *i;
        else if (auto* d = std::get_if<double>(&in); d && std::isfinite(*d) && std::floor(*d) == *d) {
            // Range first: casting a double beyond int64 is undefined.
            if (*d < static_cast<double>(std::numeric_limits<I>::min()) || *d > static_cast<double>(std::numeric_limits<I>::max()))
                return "number out of range";
            n = static_cast<int64_t>(*d);
        }
        else
            return "expected a whole number";
        // Narrow types are checked before the cast, which would otherwise change the value without
        // notice: 300 for a signed 8-bit field is refused, as its largest value is 127.
        if (n < static_cast<int64_t>(std::numeric_limits<I>::min()) || n > static_cast<int64_t>(std::numeric_limits<I>::max()))
            return "number out of range";
        v = static_cast<I>(n);
        return {};
    }
};

template <class D>
    requires std::is_floating_point_v<D>
struct Codec<D> {
    static constexpr const char* type = "float";
    static FieldValue get(const D& v) { return static_cast<double>(v); }
    static std::string set(D& v, const FieldValue& in)
    {
        // An infinity or NaN fails this test, is no int64_t either, and so ends at "expected a
        // number".
        if (auto* d = std::get_if<double>(&in); d && std::isfinite(*d)) {
            // The limit matters when D is narrower than double: 1e39 is finite as a double but
            // beyond the largest float, about 3.4e38, so it is refused before the cast.
            if (std::fabs(*d) > static_cast<double>(std::numeric_limits<D>::max()))
                return "number out of range";
            v = static_cast<D>(*d);
        }
        else if (auto* i = std::get_if<int64_t>(&in))
            v = static_cast<D>(*i);
        else
            return "expected a number";
        return {};
    }
};

template <>
struct Codec<std::string> {
    static constexpr const char* type = "text";
    static FieldValue get(const std::string& v) { return v; }
    static std::string set(std::string& v, const FieldValue& in)
    {
        if (auto* s = std::get_if<std::string>(&in)) {
            v = *s;
            return {};
        }
        return "expected a text";
    }
};

template <>
struct Codec<glm::vec3> {
    static constexpr const char* type = "vector3";
    static FieldValue get(const glm::vec3& v) { return v; }
    static std::string set(glm::vec3& v, const FieldValue& in)
    {
        if (auto* p = std::get_if<glm::vec3>(&in)) {
            v = *p;
            return {};
        }
        return "expected [x, y, z]";
    }
};

template <>
struct Codec<std::vector<std::string>> {
    static constexpr const char* type = "text list";
    static FieldValue get(const std::vector<std::string>& v) { return v; }
    static std::string set(std::vector<std::string>& v, const FieldValue& in)
    {
        if (auto* s = std::get_if<std::vector<std::string>>(&in)) {
            v = *s;
            return {};
        }
        return "expected a list of texts";
    }
};

template <>
struct Codec<Ref<GameObject>> {
    static constexpr const char* type = "object";
    static FieldValue get(const Ref<GameObject>& v) { return ObjectLink{v.tryGet()}; }
    // The single empty string means that the field itself is unset, with no index to add; list
    // codecs return suffixes such as "[2]" instead.
    static std::vector<std::string> unset(const Ref<GameObject>& v) { return v.valid() ? std::vector<std::string>{} : std::vector<std::string>{""}; }
    static std::string set(Ref<GameObject>& v, const FieldValue& in)
    {
        if (auto* l = std::get_if<ObjectLink>(&in)) {
            v = Ref<GameObject>(l->object);
            return {};
        }
        return "expected an object path or null";
    }
};

// A reference to a component reads as its object's path, and is set from an object carrying one.
template <class T>
    requires std::is_base_of_v<Component, T>
struct Codec<Ref<T>> {
    static constexpr const char* type = "component";
    // The link holds the owning object, not the component, so `set` has to look the component up
    // again from an object.
    static FieldValue get(const Ref<T>& v) { return ObjectLink{v.valid() ? &v->gameObject() : nullptr}; }
    static std::vector<std::string> unset(const Ref<T>& v) { return v.valid() ? std::vector<std::string>{} : std::vector<std::string>{""}; }
    static std::string set(Ref<T>& v, const FieldValue& in)
    {
        auto* l = std::get_if<ObjectLink>(&in);
        if (!l)
            return "expected an object path or null";
        // A null object clears the reference. It is handled before getComponent, which needs an
        // object to be called on.
        if (!l->object) {
            v = {};
            return {};
        }
        // The reference is assigned only once the component is found, so an object without a T
        // leaves `v` as it was.
        Ref<T> found = l->object->getComponent<T>();
        if (!found)
            return std::string("that object has no ") + refTypeName<T>();
        v = found;
        return {};
    }
};

template <>
struct Codec<std::vector<Ref<GameObject>>> {
    static constexpr const char* type = "object list";
    static FieldValue get(const std::vector<Ref<GameObject>>& v)
    {
        std::vector<ObjectLink> out;
        // Unset references are kept as null links, so positions here match the indexes that
        // `unset` reports.
        for (const auto& r : v)
            out.push_back({r.tryGet()});
        return out;
    }
    static std::vector<std::string> unset(const std::vector<Ref<GameObject>>& v)
    {
        return unsetEntries(v, [](const Ref<GameObject>& r) { return r.valid(); });
    }
    static std::string set(std::vector<Ref<GameObject>>& v, const FieldValue& in)
    {
        auto* l = std::get_if<std::vector<ObjectLink>>(&in);
        if (!l)
            return "expected a list of object paths";
        // The whole list is replaced, not merged: two links written over five references leave
        // two. Null links are accepted and become unset entries.
        v.clear();
        for (auto link : *l)
            v.emplace_back(link.object);
        return {};
    }
};

// Templates and clips are made by the scene's code: they read as their name, and can only be cleared.
template <class T>
constexpr const char* assetTypeName()
{
    if constexpr (std::is_same_v<T, Prefab>)
        return "template";
    else if constexpr (std::is_same_v<T, AudioClip>)
        return "clip";
    else
        return "asset";
}

template <class T>
    requires std::is_same_v<T, Prefab> || std::is_same_v<T, AudioClip>
struct Codec<std::shared_ptr<const T>> {
    static constexpr const char* type = assetTypeName<T>();
    static FieldValue get(const std::shared_ptr<const T>& v)
    {
        // A null asset reads as monostate, the same value that `set` takes to clear it, and so
        // differs from an asset whose name is empty.
        if (!v)
            return std::monostate{};
        return v->name;
    }
    static std::string set(std::shared_ptr<const T>& v, const FieldValue& in)
    {
        // A name cannot be turned back into an asset here, so any value but monostate is refused,
        // including the text that `get` returned.
        if (std::holds_alternative<std::monostate>(in)) {
            v.reset();
            return {};
        }
        return std::string(type) + "s are made by the scene; only null clears one";
    }
    static std::vector<std::string> unset(const std::shared_ptr<const T>& v) { return v ? std::vector<std::string>{} : std::vector<std::string>{""}; }
};

template <class T>
    requires std::is_same_v<T, Prefab> || std::is_same_v<T, AudioClip>
struct Codec<std::vector<std::shared_ptr<const T>>> {
    static constexpr const char* type = std::is_same_v<T, Prefab> ? "template list" : "clip list";
    static FieldValue get(const std::vector<std::shared_ptr<const T>>& v)
    {
        std::vector<std::string> out;
        // A null entry becomes an empty text instead of being skipped, which keeps the list's
        // length and the indexes from `unset`.
        for (const auto& a : v)
            out.push_back(a ? a->name : std::string());
        return out;
    }
    static std::string set(std::vector<std::shared_ptr<const T>>& v, const FieldValue& in)
    {
        // Null empties the whole list; single entries cannot be cleared through this codec.
        if (std::holds_alternative<std::monostate>(in)) {
            v.clear();
            return {};
        }
        return std::string(type) + "s are made by the scene; only null clears one";
    }
    static std::vector<std::string> unset(const std::vector<std::shared_ptr<const T>>& v)
    {
        return unsetEntries(v, [](const std::shared_ptr<const T>& a) { return a != nullptr; });
    }
};

} // namespace fields

template <class C, class F>
ClassInfo& ClassInfo::field(std::string_view name, F C::*member)
{
    using Codec = fields::Codec<F>;
    // The lambdas below capture the member pointer by value and cast the Component to C without a
    // check, so a FieldInfo may be used only on components of the class that declared it.
    FieldInfo info;
    info.name = std::string(name);
    info.type = Codec::type;
    info.get = [member](const Component& c) { return Codec::get(static_cast<const C&>(c).*member); };
    info.set = [member](Component& c, const FieldValue& v) {
        // The codec writes to a copy, so a refused value leaves the component's member exactly as
        // it was.
        F copy = static_cast<C&>(c).*member;
        std::string error = Codec::set(copy, v);
        if (error.empty())
            static_cast<C&>(c).*member = std::move(copy);
        return error;
    };
    // Only codecs for references and assets, and lists of them, have `unset`. For a bool or a
    // number, info.unset stays as FieldInfo made it.
    if constexpr (requires(const F& f) { Codec::unset(f); })
        info.unset = [member](const Component& c) { return Codec::unset(static_cast<const C&>(c).*member); };
    // Prefab members also expose the templates themselves, since `get` gives only their names. A
    // single member is wrapped in a list of one, which may hold null, so both forms have one
    // return type.
    if constexpr (std::is_same_v<F, std::shared_ptr<const Prefab>>)
        info.templates = [member](const Component& c) { return std::vector<std::shared_ptr<const Prefab>>{static_cast<const C&>(c).*member}; };
    else if constexpr (std::is_same_v<F, std::vector<std::shared_ptr<const Prefab>>>)
        info.templates = [member](const Component& c) { return static_cast<const C&>(c).*member; };
    addField(std::move(info));
    return *this;
}

template <class C, class F, class S>
ClassInfo& ClassInfo::property(std::string_view name, F (C::*getter)() const, void (C::*setter)(S))
{
    using Value = std::remove_cvref_t<F>;
    using Codec = fields::Codec<Value>;
    FieldInfo info;
    info.name = std::string(name);
    info.type = Codec::type;
    info.get = [getter](const Component& c) { return Codec::get((static_cast<const C&>(c).*getter)()); };
    info.set = [getter, setter](Component& c, const FieldValue& v) {
        Value copy = (static_cast<const C&>(c).*getter)();
        std::string error = Codec::set(copy, v);
        // The setter runs only for a value the codec accepted, so whatever it does besides storing
        // does not happen on an error.
        if (error.empty())
            (static_cast<C&>(c).*setter)(copy);
        return error;
    };
    addField(std::move(info));
    return *this;
}

} // namespace engine
