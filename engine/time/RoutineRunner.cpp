// Routine stepping: resume, record the next wait, cut short on deactivation.
#include "engine/time/RoutineRunner.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

// Runs coroutines on behalf of components, resuming them by frame and game clock. A new routine
// runs at once up to its first wait, which step reads back from the promise; the two resume passes
// then pick entries whose wait has come due. Stopping marks an entry and destroys its coroutine,
// while removal from the list is left to sweep. Entries are held by pointer, so a reference to one
// survives the list growing when a routine starts another.
void RoutineRunner::start(World& world, Component& owner, Routine routine)
{
    if (routine.done())
        return;
    if (!owner.gameObject().activeInHierarchy()) {
        world.log().error("Routine of " + owner.info().name() + " on '" + owner.gameObject().name() +
                          "' could not start: the object is inactive");
        return;
    }
    auto entry = std::make_unique<Entry>();
    entry->owner = Ref<Component>(owner);
    entry->object = &owner.gameObject();
    entry->ownerKey = &owner;
    entry->routine = std::move(routine);
    Entry* raw = entry.get();
    entries_.push_back(std::move(entry));
    now_ = world.time().time();
    step(world, *raw, world.time().frameCount());
}

void RoutineRunner::step(World& world, Entry& e, uint64_t frame)
{
    auto handle = e.routine.handle();
    e.resuming = true;
    // Clears the previous wait, so a suspension that sets none reads as None and resumes next
    // frame.
    e.routine.handle().promise().wait = {};
    world.guarded(e.owner.tryGet(), "routine", [&] {
        handle.resume();
        // The coroutine stores its exception in the promise; rethrowing it inside guarded gets it
        // logged against the owner.
        if (auto error = handle.promise().error) {
            handle.promise().error = nullptr;
            std::rethrow_exception(error);
        }
    });
    e.resuming = false;
    if (e.stopped || handle.done()) {
        stop(e);
        return;
    }
    // resumeDue skips entries suspended in the current frame: one suspended in frame 10 is next
    // considered there in frame 11.
    e.suspendedFrame = frame;
    const RoutineWait& wait = handle.promise().wait;
    // With now_ at 10.0 and a wait of 0.5, due becomes 10.5.
    if (wait.kind == RoutineWait::Seconds)
        e.due = now_ + wait.seconds;
}

void RoutineRunner::resumeDue(World& world, double now, uint64_t frame)
{
    now_ = now;
    // The count is fixed up front, so routines started during the pass are not visited by it.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        if (e.stopped || e.routine.done() || e.suspendedFrame >= frame)
            continue;
        const RoutineWait& wait = e.routine.handle().promise().wait;
        bool due = wait.kind == RoutineWait::NextFrame || wait.kind == RoutineWait::None ||
                   (wait.kind == RoutineWait::Seconds && e.due <= now + kClockEpsilon);
        if (due)
            step(world, e, frame);
    }
    sweep();
}

void RoutineRunner::resumeEndOfFrame(World& world, uint64_t frame)
{
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        if (e.stopped || e.routine.done() || e.routine.handle().promise().wait.kind != RoutineWait::EndOfFrame)
            continue;
        step(world, e, frame);
    }
    sweep();
}

void RoutineRunner::stop(Entry& e)
{
    e.stopped = true;
    // A coroutine must not be destroyed while it is running. If it stops itself, the flag alone is
    // set, and step calls stop again once resume has returned.
    if (!e.resuming)
        e.routine.reset(); // runs the routine's local destructors now
}

void RoutineRunner::stopObject(const GameObject& object)
{
    // The size is read again each turn because local destructors run by stop may start routines
    // and grow the list.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]->object == &object && !entries_[i]->stopped)
            stop(*entries_[i]);
}

void RoutineRunner::stopComponent(const Component& owner)
{
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]->ownerKey == &owner && !entries_[i]->stopped)
            stop(*entries_[i]);
}

size_t RoutineRunner::running() const noexcept
{
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) {
        return !e->stopped && !e->routine.done();
    }));
}

void RoutineRunner::sweep()
{
    // An entry still being resumed is kept, since step holds a reference to it further up the
    // stack.
    std::erase_if(entries_, [](const auto& e) { return (e->stopped || e->routine.done()) && !e->resuming; });
}

void RoutineRunner::clear()
{
    for (auto& e : entries_)
        stop(*e);
    sweep();
}

} // namespace engine
