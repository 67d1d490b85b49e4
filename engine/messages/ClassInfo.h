// Per-class method tables and inspectable fields, declared once next to each component class.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/messages/Name.h"

namespace engine {

class Component;
class GameObject;
struct Prefab;

template <class T>
inline constexpr char typeTag = 0;
// A cheap identity for argument types: compare pointers, no RTTI on the hot path.
using TypeKey = const void*;
template <class T>
constexpr TypeKey typeKey() noexcept
{
    return &typeTag<std::remove_cvref_t<T>>;
}

// The value of an inspectable field as automation reads and writes it.
struct ObjectLink {
    GameObject* object = nullptr; // null when the reference is unset or dead
};
using FieldValue = std::variant<std::monostate, bool, int64_t, double, std::string, glm::vec3, std::vector<std::string>,
                                ObjectLink, std::vector<ObjectLink>>;

struct MethodInfo {
    Name name;
    TypeKey argType = nullptr; // null: takes no argument
    std::string argTypeName;
    void (*thunk)(Component&, const void* arg) = nullptr;
};

struct FieldInfo {
    std::string name;
    std::string type;
    std::function<FieldValue(const Component&)> get;
    // Returns an empty text on success, else what was wrong; a failed write changes nothing.
    std::function<std::string(Component&, const FieldValue&)> set;
    // References only (objects, components, templates, clips): the entries left unset, "" for a lone
    // reference, "[i]" for a list's, "[]" for an empty list. Null for plain values.
    std::function<std::vector<std::string>(const Component&)> unset;
    // Template fields only: the templates held, so a check can look inside them.
    std::function<std::vector<std::shared_ptr<const Prefab>>(const Component&)> templates;
    // The class copes with the reference being unset, so a scene may leave it.
    bool optional = false;
};

// A message a class sends with a required receiver, and where to: a reference field of its own, or
// whatever object with a tag it meets at run time.
struct SendInfo {
    Name message;
    std::string messageField; // the message's name is this text field's value instead
    TypeKey argType = nullptr;
    std::string argTypeName;
    std::string targetField;
    Name targetTag;
    bool upwards = false; // sent upwards: the object or one of its parents answers
    std::vector<SendInfo> orElse; // what the target may take instead (a structure collapses or takes damage)
};

// Bits for the per-frame callbacks a class overrides, so the runtime only walks who needs it.
enum Callback : uint32_t {
    kUpdate = 1u << 0,
    kFixedUpdate = 1u << 1,
    kLateUpdate = 1u << 2,
    kOnGUI = 1u << 3,
};

template <class M>
struct MemberFn;
template <class C, class R>
struct MemberFn<R (C::*)()> {
    using Class = C;
    using Arg = void;
};
template <class C, class R, class A>
struct MemberFn<R (C::*)(A)> {
    using Class = C;
    using Arg = std::remove_cvref_t<A>;
};

template <class T>
const char* argTypeName();

class ClassInfo {
public:
    explicit ClassInfo(std::string name) : name_(std::move(name)) {}

    const std::string& name() const noexcept { return name_; }
    uint32_t callbacks() const noexcept { return callbacks_; }

    const MethodInfo* find(Name method) const noexcept
    {
        uint32_t id = method.id();
        if (id >= index_.size())
            return nullptr;
        int32_t at = index_[id];
        return at < 0 ? nullptr : &methods_[static_cast<size_t>(at)];
    }
    const std::vector<MethodInfo>& methods() const noexcept { return methods_; }
    const std::vector<FieldInfo>& fields() const noexcept { return fields_; }
    const FieldInfo* field(std::string_view name) const noexcept;
    const std::vector<SendInfo>& sends() const noexcept { return sends_; }

    // Binds a method reachable by name (messages, delayed calls, buttons, host callbacks).
    template <auto M>
    ClassInfo& method(std::string_view name)
    {
        using Traits = MemberFn<decltype(M)>;
        MethodInfo info;
        info.name = Name(name);
        if constexpr (std::is_void_v<typename Traits::Arg>) {
            info.thunk = [](Component& c, const void*) { (static_cast<typename Traits::Class&>(c).*M)(); };
        } else {
            info.argType = typeKey<typename Traits::Arg>();
            info.argTypeName = argTypeName<typename Traits::Arg>();
            info.thunk = [](Component& c, const void* arg) {
                (static_cast<typename Traits::Class&>(c).*M)(*static_cast<const typename Traits::Arg*>(arg));
            };
        }
        addMethod(std::move(info));
        return *this;
    }

    // Declares a field that automation and the inspector may read and write.
    template <class C, class F>
    ClassInfo& field(std::string_view name, F C::*member);

    // A field read and written through the class's own getter and setter (clamps, side effects).
    template <class C, class F, class S>
    ClassInfo& property(std::string_view name, F (C::*getter)() const, void (C::*setter)(S));

    // Marks the field declared last as a reference the class copes without.
    ClassInfo& optional();

    // Declares that the class sends this message, with a required receiver, to the object in a field.
    template <class A = void>
    ClassInfo& sends(std::string_view message, std::string_view targetField)
    {
        SendInfo info = sendInfo<A>(message);
        info.targetField = std::string(targetField);
        sends_.push_back(std::move(info));
        return *this;
    }
    // ...to objects carrying a tag that it finds at run time (by contact, by a query).
    template <class A = void>
    ClassInfo& sendsToTagged(std::string_view message, std::string_view tag, bool upwards = false)
    {
        SendInfo info = sendInfo<A>(message);
        info.targetTag = Name(tag);
        info.upwards = upwards;
        sends_.push_back(std::move(info));
        return *this;
    }
    // The target of the last declared send may answer this message instead.
    template <class A = void>
    ClassInfo& orTakes(std::string_view message)
    {
        if (!sends_.empty())
            sends_.back().orElse.push_back(sendInfo<A>(message));
        return *this;
    }
    // ...a message named by one of its text fields, to the object in another field.
    ClassInfo& sendsNamedBy(std::string_view messageField, std::string_view targetField);

    void addMethod(MethodInfo info);
    void addField(FieldInfo info) { fields_.push_back(std::move(info)); }
    void setCallbacks(uint32_t mask) { callbacks_ = mask; }

private:
    std::string name_;
    uint32_t callbacks_ = 0;
    std::vector<MethodInfo> methods_;
    std::vector<int32_t> index_;
    std::vector<FieldInfo> fields_;
    std::vector<SendInfo> sends_;

    template <class A>
    static SendInfo sendInfo(std::string_view message);
};

template <class T>
const char* argTypeName()
{
    if constexpr (requires { T::className; })
        return T::className.data();
    else if constexpr (std::is_same_v<T, std::string>)
        return "text";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_same_v<T, int>)
        return "int";
    else if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else
        return "value";
}

template <class A>
SendInfo ClassInfo::sendInfo(std::string_view message)
{
    SendInfo info;
    info.message = Name(message);
    if constexpr (!std::is_void_v<A>) {
        info.argType = typeKey<A>();
        info.argTypeName = argTypeName<A>();
    }
    return info;
}

} // namespace engine
