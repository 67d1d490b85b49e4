// The base of every behaviour attached to a scene object, with the lifecycle the runtime drives.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/messages/ClassInfo.h"
#include "engine/scene/Object.h"
#include "engine/time/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Runtime;
class Collider;
struct Collision;

class Component : public Object {
public:
    ~Component() override = default;

    // Lifecycle, called by the runtime only (see Runtime for the order).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnGUI() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnBecameVisible() {}

    virtual const ClassInfo& info() const noexcept = 0;

    GameObject& gameObject() const noexcept { return *object_; }
    Transform& transform() const noexcept;
    Runtime& runtime() const noexcept;

    bool enabled() const noexcept { return enabled_; }
    void setEnabled(bool value);
    bool isActiveAndEnabled() const noexcept;
    bool started() const noexcept { return started_; }
    bool destroyed() const noexcept { return dead_; }

    template <class T>
    Ref<T> getComponent() const;

    // Delayed and repeating calls of this component's own methods by name, in game time.
    void invoke(Name method, float delay);
    void invokeRepeating(Name method, float first, float every);
    void cancelInvoke();
    void cancelInvoke(Name method);
    bool isInvoking(Name method) const;

    // Runs the routine at once up to its first wait; it then lives until done, or until this
    // object is deactivated or destroyed.
    void startCoroutine(Routine routine);
    void stopAllCoroutines();

    void logInfo(std::string_view text) const;
    void logError(std::string_view text) const;

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Runtime;
    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableNotified_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool dead_ = false;
    bool destroyPending_ = false;
};

// dynamic_cast for components, answered once per class: a failed dynamic_cast walks the class tree
// comparing names as strings, and lookups by type ask it of every component they pass.
template <class T, class C>
    requires std::is_base_of_v<Component, T> && std::is_base_of_v<Component, C>
T* componentCast(C* c) noexcept
{
    if (!c)
        return nullptr;
    using Target = std::conditional_t<std::is_const_v<C>, const T, T>;
    struct Known {
        const std::type_info* type;
        bool is;
    };
    // Sorted by address, one table per thread as runtimes may live on several; plain arrays, so that
    // nothing is torn down under a lookup made while the program exits.
    constexpr size_t kCapacity = 96;
    thread_local Known known[kCapacity];
    thread_local size_t count = 0;
    const std::type_info* type = &typeid(*c);
    Known* end = known + count;
    Known* at = std::lower_bound(known, end, type, [](const Known& k, const std::type_info* t) {
        return std::less<const std::type_info*>()(k.type, t);
    });
    bool is;
    if (at != end && at->type == type) {
        is = at->is;
    } else {
        is = dynamic_cast<Target*>(c) != nullptr;
        if (count < kCapacity) {
            std::move_backward(at, end, end + 1);
            *at = {type, is};
            ++count;
        }
    }
    return is ? const_cast<T*>(static_cast<Target*>(c)) : nullptr;
}

template <class T>
uint32_t callbackMaskOf()
{
    uint32_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
        mask |= kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        mask |= kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        mask |= kLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>)
        mask |= kOnGUI;
    return mask;
}

// The class table of T, built once from T::className and T::reflect(ClassInfo&).
template <class T>
const ClassInfo& classInfoFor()
{
    static const ClassInfo info = [] {
        ClassInfo built{std::string(T::className)};
        if constexpr (requires(ClassInfo& i) { T::reflect(i); })
            T::reflect(built);
        built.setCallbacks(callbackMaskOf<T>());
        return built;
    }();
    return info;
}

// Derive components from Behaviour<Self> (or Behaviour<Self, SomeBaseComponent>): it hooks the
// class table in. A subclass's reflect() calls its base's reflect() first to inherit its names.
template <class T, class Base = Component>
class Behaviour : public Base {
public:
    using Base::Base;
    const ClassInfo& info() const noexcept override { return classInfoFor<T>(); }
};

} // namespace engine

// Component::getComponent is defined with GameObject; every user of a component gets both.
#include "engine/scene/GameObject.h"
