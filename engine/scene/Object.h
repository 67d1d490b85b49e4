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

// Generation-counted slots: a handle is alive while its slot's generation matches.
class ObjectRegistry {
public:
    struct Slot {
        uint32_t index = 0;
        uint32_t generation = 0;
    };
    static Slot acquire();
    static void release(Slot slot);
    static bool alive(Slot slot) noexcept
    {
        return slot.generation != 0 && slot.index < generations().size() && generations()[slot.index] == slot.generation;
    }

private:
    static std::vector<uint32_t>& generations();
    static std::vector<uint32_t>& freeList();
};

// Base of everything a handle can point at (scene objects and components).
class Object {
public:
    Object() : slot_(ObjectRegistry::acquire()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { ObjectRegistry::release(slot_); }

    ObjectRegistry::Slot slot() const noexcept { return slot_; }
    // Cut every handle now, ahead of the memory going away.
    void invalidateHandles() noexcept
    {
        ObjectRegistry::release(slot_);
        slot_ = {};
    }

private:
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
    Ref(T* object) : ptr_(object), slot_(object ? object->slot() : ObjectRegistry::Slot{}) {}
    Ref(T& object) : Ref(&object) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : ptr_(other.tryGet()), slot_(ptr_ ? ptr_->slot() : ObjectRegistry::Slot{})
    {
    }

    bool valid() const noexcept { return ptr_ != nullptr && ObjectRegistry::alive(slot_); }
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
    ObjectRegistry::Slot slot_{};
};

} // namespace engine
