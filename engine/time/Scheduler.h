// Delayed and repeating calls of components' methods by name, in game time.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/messages/Name.h"
#include "engine/scene/Object.h"

namespace engine {

class Component;
class World;

class Scheduler {
public:
    void schedule(Component& target, Name method, double due, double every);
    void cancel(const Component& target);
    void cancel(const Component& target, Name method);
    bool pending(const Component& target, Name method) const;
    // Runs the calls due by `now` that were scheduled before this pass began, earliest first.
    // A call scheduled from a call waits its full delay, even when that is 0.
    void runDue(World& world, double now);
    size_t size() const noexcept { return calls_.size(); }
    void clear() { calls_.clear(); }

private:
    struct Call {
        Ref<Component> target;
        const Component* key;
        Name method;
        double due;
        double every; // < 0: once
        uint64_t seq;
        bool cancelled = false;
    };
    std::vector<Call> calls_;
    std::vector<size_t> dueScratch_;
    uint64_t nextSeq_ = 1;
};

} // namespace engine
