// Timed routines: C++20 coroutines owned by a component, waiting in game time.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

struct RoutineWait {
    enum Kind { None, NextFrame, Seconds, EndOfFrame };
    Kind kind = None;
    double seconds = 0.0;
};

// A routine's body: `Routine fly() { co_await seconds(0.8f); ... }`. Started with Component::startCoroutine.
// Locals are destroyed when the routine is cut short, so an RAII guard can undo a flag it set.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    Handle handle() const noexcept { return handle_; }
    bool done() const noexcept { return !handle_ || handle_.done(); }
    void reset() noexcept
    {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }

private:
    Handle handle_;
};

struct RoutineAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = wait; }
    void await_resume() const noexcept {}
};

// Resumes in the first frame whose game clock is at least this much later (never in the same frame).
inline RoutineAwaiter seconds(float s) { return {{RoutineWait::Seconds, static_cast<double>(s)}}; }
// Resumes in the next frame's routine phase; also while time is stopped.
inline RoutineAwaiter nextFrame() { return {{RoutineWait::NextFrame, 0.0}}; }
// Resumes after this frame has been drawn.
inline RoutineAwaiter endOfFrame() { return {{RoutineWait::EndOfFrame, 0.0}}; }

} // namespace engine
