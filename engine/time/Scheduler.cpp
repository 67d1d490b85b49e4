// Delayed calls: a flat list, scanned once a frame (a few hundred entries at most in a level).
#include "engine/time/Scheduler.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

// Holds calls by method name in one list and fires those whose time has come. Scheduling appends
// and cancelling marks, while runDue erases at its end, so the indices it collected stay good as
// called methods schedule or cancel. Each entry keeps the target's address for matching and a weak
// handle that tells whether the target is still alive.
void Scheduler::schedule(Component& target, Name method, double due, double every)
{
    calls_.push_back(Call{Ref<Component>(target), &target, method, due, every, nextSeq_++});
}

void Scheduler::cancel(const Component& target)
{
    for (auto& c : calls_)
        if (c.key == &target)
            c.cancelled = true;
}

void Scheduler::cancel(const Component& target, Name method)
{
    for (auto& c : calls_)
        if (c.key == &target && c.method == method)
            c.cancelled = true;
}

bool Scheduler::pending(const Component& target, Name method) const
{
    // A destroyed target's entry can linger until the next erase, so a matching address is not
    // enough and the handle is checked too.
    for (const auto& c : calls_)
        if (c.key == &target && c.method == method && !c.cancelled && c.target.valid())
            return true;
    return false;
}

void Scheduler::runDue(World& world, double now)
{
    const uint64_t passStart = nextSeq_;
    dueScratch_.clear();
    for (size_t i = 0; i < calls_.size(); ++i)
        if (!calls_[i].cancelled && calls_[i].due <= now + kClockEpsilon && calls_[i].seq < passStart)
            dueScratch_.push_back(i);
    // Earliest due time first, ties in scheduling order: (due 2.0, seq 5), (1.5, 7), (2.0, 3) run
    // as seq 7, 3, 5.
    std::sort(dueScratch_.begin(), dueScratch_.end(), [this](size_t a, size_t b) {
        return calls_[a].due != calls_[b].due ? calls_[a].due < calls_[b].due : calls_[a].seq < calls_[b].seq;
    });
    for (size_t i : dueScratch_) {
        Call& call = calls_[i];
        if (call.cancelled)
            continue; // cancelled by an earlier call in this pass
        Component* target = call.target.tryGet();
        if (!target) {
            call.cancelled = true; // lapses with its object
            continue;
        }
        // Settled before the method runs, so a repeating call that cancels itself stays cancelled.
        // The step is added to the old due time, not to now: due 1.0 every 0.5, run at 1.2, is
        // next due at 1.5.
        if (call.every > 0.0)
            call.due += call.every;
        else
            call.cancelled = true;
        Name method = call.method;
        const MethodInfo* m = target->info().find(method);
        if (!m || m->argType) {
            world.log().error("Trying to invoke method " + target->info().name() + "." + method.str() +
                              " which cannot be called without an argument, or does not exist");
            continue;
        }
        // `call` may move while the method schedules more; only locals from here on.
        world.guarded(target, method.str().c_str(), [&] { m->thunk(*target, nullptr); });
    }
    std::erase_if(calls_, [](const Call& c) { return c.cancelled || !c.target.valid(); });
}

} // namespace engine
