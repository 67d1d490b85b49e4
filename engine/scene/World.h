// What objects, their components, messages and timers ask of the runtime that owns them. The runtime is
// this and more; scene/, messages/ and time/ see only this face, so none of them includes the runtime.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

#include "engine/messages/Name.h"
#include "engine/scene/Object.h"

namespace engine {

class Component;
class GameObject;
class Log;
class Routine;
class Runtime;
class Time;

class World {
public:
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The whole runtime, for game code that reaches its services; the folders below it never do.
    Runtime& runtime() const noexcept { return *runtime_; }

    virtual Log& log() noexcept = 0;
    virtual const Time& time() const noexcept = 0;
    // The slots behind every handle to this world's objects.
    virtual ObjectRegistry& registry() noexcept = 0;

    // Delayed and repeating calls by name, and routines: kept by the runtime, run in their phases.
    virtual void schedule(Component& target, Name method, double due, double every) = 0;
    virtual void cancelCalls(const Component& target) = 0;
    virtual void cancelCall(const Component& target, Name method) = 0;
    virtual bool callPending(const Component& target, Name method) const = 0;
    virtual void startRoutine(Component& owner, Routine&& routine) = 0;
    virtual void stopRoutines(const Component& owner) = 0;

    // Runs a call into a component; a MissingObject or other error is logged and swallowed.
    template <class F>
    void guarded(const Component* component, const char* what, F&& call) noexcept
    {
        try {
            call();
        } catch (const std::exception& e) {
            reportFailure(component, what, e);
        } catch (...) {
            reportFailure(component, what, std::runtime_error("unknown error"));
        }
    }

    // The same, naming the failing call by an interned name (looked up only on failure).
    template <class F>
    void guarded(const Component* component, Name what, F&& call) noexcept
    {
        try {
            call();
        } catch (const std::exception& e) {
            reportFailure(component, what.str().c_str(), e);
        } catch (...) {
            reportFailure(component, what.str().c_str(), std::runtime_error("unknown error"));
        }
    }

    // --- hooks used by GameObject and Component ---------------------------------------------
    virtual void componentAttached(Component& component) = 0;
    virtual void componentActivated(Component& component) = 0;
    virtual void componentDeactivated(Component& component) = 0;
    virtual void objectDeactivated(GameObject& object) = 0;
    virtual void retagged(GameObject& object, Name old) = 0;

protected:
    explicit World(Runtime& self) noexcept : runtime_(&self) {}
    ~World() = default;
    virtual void reportFailure(const Component* component, const char* what, const std::exception& e) noexcept = 0;

private:
    Runtime* runtime_;
};

} // namespace engine
