// Weak handles to runtime objects: a handle notices when its object is destroyed.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

// Thrown when code uses a destroyed object, an unset reference, or a lookup that found nothing.
// The runtime catches it around every call into a component, logs it and goes on.
class MissingObject : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Generation-counted slots: a handle is alive while its slot's generation matches. One per runtime, so
// two runtimes never share slots and one's leftovers never reach the next.
class ObjectRegistry {
public:
    struct Slot {
        uint32_t index = 0;
        uint32_t generation = 0;
    };
    Slot acquire();
    void release(Slot slot);
    bool alive(Slot slot) const noexcept
    {
        return slot.generation != 0 && slot.index < generations_.size() && generations_[slot.index] == slot.generation;
    }

private:
    std::vector<uint32_t> generations_;
    std::vector<uint32_t> free_;
};

// Base of everything a handle can point at (scene objects and components).
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { invalidateHandles(); }

    // Takes a slot in the runtime's registry; until then no handle to it is alive.
    void bind(ObjectRegistry& registry)
    {
        invalidateHandles();
        registry_ = &registry;
        slot_ = registry.acquire();
    }
    ObjectRegistry::Slot slot() const noexcept { return slot_; }
    ObjectRegistry* registry() const noexcept { return registry_; }
    // Cut every handle now, ahead of the memory going away.
    void invalidateHandles() noexcept
    {
        if (registry_)
            registry_->release(slot_);
        slot_ = {};
    }

private:
    ObjectRegistry* registry_ = nullptr;
    ObjectRegistry::Slot slot_;
};

template <class T>
const char* refTypeName()
{
    if constexpr (requires { T::className; })
        return T::className.data();
    else
        return "object";
}

// A weak reference. Using it when empty or dead throws MissingObject.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object)
        : ptr_(object), registry_(object ? object->registry() : nullptr),
          slot_(object ? object->slot() : ObjectRegistry::Slot{})
    {
    }
    Ref(T& object) : Ref(&object) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.tryGet())
    {
    }

    // The registry is the handle's own: the object's memory may be gone.
    bool valid() const noexcept { return ptr_ != nullptr && registry_ && registry_->alive(slot_); }
    explicit operator bool() const noexcept { return valid(); }
    T* tryGet() const noexcept { return valid() ? ptr_ : nullptr; }
    T* get() const
    {
        if (!valid())
            throw MissingObject(std::string(ptr_ ? "destroyed " : "unset or missing ") + refTypeName<T>());
        return ptr_;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    bool operator==(const Ref& other) const noexcept { return tryGet() == other.tryGet(); }
    bool operator==(const T* other) const noexcept { return tryGet() == other; }

private:
    T* ptr_ = nullptr;
    const ObjectRegistry* registry_ = nullptr;
    ObjectRegistry::Slot slot_{};
};

} // namespace engine
