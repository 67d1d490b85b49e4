// Owns the running timed routines and resumes them at the right phase of the frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/time/Routine.h"

namespace engine {

class Component;
class GameObject;
class World;

class RoutineRunner {
public:
    void start(World& world, Component& owner, Routine routine);
    void resumeDue(World& world, double now, uint64_t frame);
    void resumeEndOfFrame(World& world, uint64_t frame);
    // Cuts short every routine owned by components of this object (deactivation, destruction).
    void stopObject(const GameObject& object);
    void stopComponent(const Component& owner);
    size_t running() const noexcept;
    void clear();

private:
    struct Entry {
        Ref<Component> owner;
        const GameObject* object;
        const Component* ownerKey;
        Routine routine;
        double due = 0.0;
        uint64_t suspendedFrame = 0;
        bool resuming = false;
        bool stopped = false;
    };
    void step(World& world, Entry& entry, uint64_t frame);
    void stop(Entry& entry);
    void sweep();
    std::vector<std::unique_ptr<Entry>> entries_;
    double now_ = 0.0;
};

} // namespace engine
